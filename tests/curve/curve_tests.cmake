add_executable(curve_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/chart_ticks_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/enrollment_chart_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/gap_sweep_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/kaplan_meier_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/km_export_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/km_view_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/marker_runs_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/reduced_picture_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/segment_colours_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/segment_lookup_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/span_table_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve/ttd_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_package.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_styles.cpp
)
target_include_directories(curve_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(curve_tests PRIVATE rwd_curve PkgConfig::LIBZIP GTest::gtest_main GTest::gmock)
rwd_warnings(curve_tests)
gtest_discover_tests(curve_tests DISCOVERY_TIMEOUT 60)

if(RWD_GUI)
  add_executable(curve_window_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/curve/chart_labels_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/curve/curva_app_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/curve/km_window_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/curve/ttd_window_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_package.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_styles.cpp
  )
  set_target_properties(curve_window_tests PROPERTIES AUTOMOC ON)
  target_include_directories(curve_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
  target_link_libraries(curve_window_tests PRIVATE
    rwd_curve_window rwd_suite_window rwd_ui_test_main PkgConfig::LIBZIP Qt6::Test)
  rwd_warnings(curve_window_tests)
  gtest_discover_tests(curve_window_tests
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endif()
