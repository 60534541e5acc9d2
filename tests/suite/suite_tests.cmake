add_executable(suite_logic_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/suite/dashboard_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/suite/guide_contents_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/suite/guide_location_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/suite/stats_direct_test.cpp
)
target_link_libraries(suite_logic_tests PRIVATE rwd_suite_logic GTest::gtest_main GTest::gmock)
rwd_warnings(suite_logic_tests)
gtest_discover_tests(suite_logic_tests DISCOVERY_TIMEOUT 60)

if(RWD_GUI)
  add_executable(suite_window_tests ${CMAKE_CURRENT_SOURCE_DIR}/suite/guide_window_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/suite/main_window_test.cpp)
  target_compile_definitions(suite_window_tests PRIVATE RWD_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
  set_target_properties(suite_window_tests PROPERTIES AUTOMOC ON)
  target_link_libraries(suite_window_tests PRIVATE rwd_suite_window rwd_ui_test_main Qt6::Test)
  rwd_warnings(suite_window_tests)
  gtest_discover_tests(suite_window_tests
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endif()

# The guide's own checks; they run the built rwd on the guide's example files.
add_executable(guide_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/suite/guide_check_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/run_rwd.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_package.cpp
)
target_include_directories(guide_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(guide_tests PRIVATE rwd_suite_logic rwd_curve PkgConfig::LIBZIP
  nlohmann_json::nlohmann_json fmt::fmt GTest::gtest_main GTest::gmock)
target_compile_definitions(guide_tests PRIVATE RWD_BINARY="$<TARGET_FILE:rwd>"
  RWD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(guide_tests rwd)
rwd_warnings(guide_tests)
gtest_discover_tests(guide_tests DISCOVERY_TIMEOUT 60)
