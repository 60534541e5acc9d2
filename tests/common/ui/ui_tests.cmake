# A main() that starts a QApplication on the offscreen platform, shared by every GUI test.
add_library(rwd_ui_test_main STATIC common/ui/ui_test_main.cpp)
target_link_libraries(rwd_ui_test_main PUBLIC rwd_ui GTest::gtest GTest::gmock)
target_include_directories(rwd_ui_test_main PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The demo workbook, which window tests split into a set of files (demo_halves.h).
target_compile_definitions(rwd_ui_test_main PUBLIC RWD_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
rwd_warnings(rwd_ui_test_main)

add_executable(ui_tests
  common/ui/chart_area_test.cpp
  common/ui/date_dialog_test.cpp
  common/ui/dialogs_test.cpp
  common/ui/file_filter_test.cpp
  common/ui/handlers_test.cpp
  common/ui/save_with_dialog_test.cpp
  common/ui/theme_test.cpp
  common/ui/window_placement_test.cpp
)
set_target_properties(ui_tests PROPERTIES AUTOMOC ON)
target_link_libraries(ui_tests PRIVATE rwd_ui_test_main Qt6::Test)
rwd_warnings(ui_tests)
gtest_discover_tests(ui_tests
  PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120
  DISCOVERY_TIMEOUT 60)
