add_executable(cohort_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/cohort/cohort_analysis_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cohort/cohort_charts_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cohort/key_figures_test.cpp
)
target_include_directories(cohort_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(cohort_tests PRIVATE rwd_cohort GTest::gtest_main GTest::gmock)
rwd_warnings(cohort_tests)
gtest_discover_tests(cohort_tests DISCOVERY_TIMEOUT 60)
