add_executable(adherence_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/adherence/adherence_chart_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adherence/adherence_measures_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adherence/adherence_summary_test.cpp
)
target_include_directories(adherence_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(adherence_tests PRIVATE rwd_adherence GTest::gtest_main GTest::gmock)
rwd_warnings(adherence_tests)
gtest_discover_tests(adherence_tests DISCOVERY_TIMEOUT 60)

if(RWD_GUI)
  add_executable(adherence_window_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/adherence/adherence_app_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/adherence/adherence_labels_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_package.cpp
  )
  set_target_properties(adherence_window_tests PROPERTIES AUTOMOC ON)
  target_include_directories(adherence_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
  target_link_libraries(adherence_window_tests PRIVATE
    rwd_adherence_window rwd_suite_window rwd_ui_test_main PkgConfig::LIBZIP Qt6::Test)
  rwd_warnings(adherence_window_tests)
  gtest_discover_tests(adherence_window_tests
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endif()
