add_executable(adherence_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/adherence/adherence_chart_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adherence/adherence_summary_test.cpp
)
target_include_directories(adherence_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(adherence_tests PRIVATE rwd_adherence GTest::gtest_main GTest::gmock)
rwd_warnings(adherence_tests)
gtest_discover_tests(adherence_tests DISCOVERY_TIMEOUT 60)
