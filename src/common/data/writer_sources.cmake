target_sources(rwd_data PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/workbook_writer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/synthetic_dispensings.cpp
)
