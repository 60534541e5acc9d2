add_executable(chart_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/common/chart/axis_room_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/chart/chart_box_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/chart/label_placement_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/chart/label_thinning_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/chart/pie_labels_test.cpp
)
target_link_libraries(chart_tests PRIVATE rwd_chart GTest::gtest_main GTest::gmock)
rwd_warnings(chart_tests)
gtest_discover_tests(chart_tests DISCOVERY_TIMEOUT 60)
