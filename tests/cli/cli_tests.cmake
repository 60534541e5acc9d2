add_executable(cli_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/adherence_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/adherence_measures_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/aggregate_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/cohort_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/csv_output_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/info_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/json_out_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/json_output_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/json_table_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/km_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/min_cell_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/mixed_keys_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/option_values_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/output_safety_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/pseudo_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/rwd_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/several_files_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/run_rwd.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/span_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/ttd_command_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli/twin_file_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_package.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_styles.cpp
)
target_include_directories(cli_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/data)
target_link_libraries(cli_tests PRIVATE rwd_cli_lib rwd_prep_logic rwd_suite_logic rwd_curve rwd_adherence PkgConfig::LIBZIP GTest::gtest_main GTest::gmock)
target_compile_definitions(cli_tests PRIVATE RWD_BINARY="$<TARGET_FILE:rwd>"
  RWD_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
add_dependencies(cli_tests rwd)
rwd_warnings(cli_tests)
rwd_precompile(cli_tests <gtest/gtest.h> <gmock/gmock.h> <filesystem> <nlohmann/json.hpp>)
gtest_discover_tests(cli_tests DISCOVERY_TIMEOUT 60)
