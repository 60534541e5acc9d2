add_executable(report_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/report/report_sections_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/report/small_cells_test.cpp
)
target_include_directories(report_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(report_tests PRIVATE rwd_report GTest::gtest_main GTest::gmock)
rwd_warnings(report_tests)
gtest_discover_tests(report_tests DISCOVERY_TIMEOUT 60)

# The PDF that `rwd report` writes, read back with poppler; only the build with windows paints.
if(RWD_GUI)
  pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)
  add_executable(report_pdf_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/report/report_pdf_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/cli/run_rwd.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_package.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_styles.cpp
  )
  target_include_directories(report_pdf_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data
    ${CMAKE_CURRENT_SOURCE_DIR}/cli)
  target_link_libraries(report_pdf_tests PRIVATE rwd_data PkgConfig::POPPLER_CPP PkgConfig::LIBZIP
    OpenSSL::Crypto fmt::fmt nlohmann_json::nlohmann_json GTest::gtest_main GTest::gmock)
  target_compile_definitions(report_pdf_tests PRIVATE RWD_BINARY="$<TARGET_FILE:rwd>"
    RWD_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
  add_dependencies(report_pdf_tests rwd)
  rwd_warnings(report_pdf_tests)
  gtest_discover_tests(report_pdf_tests DISCOVERY_TIMEOUT 60)
endif()

if(RWD_GUI)
  add_executable(report_window_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/report/report_window_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_package.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_styles.cpp
  )
  target_include_directories(report_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
  target_link_libraries(report_window_tests PRIVATE rwd_curve_window rwd_cohort_window
    rwd_adherence_window rwd_ui_test_main PkgConfig::POPPLER_CPP PkgConfig::LIBZIP Qt6::Test)
  rwd_warnings(report_window_tests)
  gtest_discover_tests(report_window_tests
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endif()
