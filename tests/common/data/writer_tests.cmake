target_sources(data_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/workbook_writer_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/synthetic_dispensings_test.cpp
)
