add_executable(cohort_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/cohort/cohort_analysis_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cohort/cohort_charts_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cohort/key_figures_test.cpp
)
target_include_directories(cohort_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(cohort_tests PRIVATE rwd_cohort GTest::gtest_main GTest::gmock)
rwd_warnings(cohort_tests)
gtest_discover_tests(cohort_tests DISCOVERY_TIMEOUT 60)

if(RWD_GUI)
  add_executable(cohort_window_tests ${CMAKE_CURRENT_SOURCE_DIR}/cohort/cohort_app_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/cohort/pie_labels_view_test.cpp)
  target_include_directories(cohort_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
  target_link_libraries(cohort_window_tests PRIVATE
    rwd_cohort_window rwd_suite_window rwd_ui_test_main Qt6::Test)
  rwd_warnings(cohort_window_tests)
  gtest_discover_tests(cohort_window_tests
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endif()
