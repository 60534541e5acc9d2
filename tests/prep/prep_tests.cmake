add_executable(prep_logic_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/aggregation_checks_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/aggregation_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/canonical_form_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/column_names_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/hmac_sha256_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/key_file_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/keyed_pseudonymisation_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/pdd_mapping_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/prep/pseudonymisation_test.cpp
)
target_include_directories(prep_logic_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(prep_logic_tests PRIVATE rwd_prep_logic GTest::gtest_main GTest::gmock)
rwd_warnings(prep_logic_tests)
gtest_discover_tests(prep_logic_tests DISCOVERY_TIMEOUT 60)

if(RWD_GUI)
  add_executable(prep_window_tests ${CMAKE_CURRENT_SOURCE_DIR}/prep/excel_grouper_app_test.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/prep/pseudo_app_test.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_styles.cpp)
  set_target_properties(prep_window_tests PROPERTIES AUTOMOC ON)
  target_include_directories(prep_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
  target_link_libraries(prep_window_tests PRIVATE rwd_prep_window rwd_suite_window
                        rwd_ui_test_main Qt6::Test)
  rwd_warnings(prep_window_tests)
  gtest_discover_tests(prep_window_tests
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endif()
