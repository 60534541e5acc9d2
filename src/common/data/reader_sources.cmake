target_sources(rwd_data PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/workbook_reader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/chunk_queue.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/first_sheet_reader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/number_format.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/ooxml_escape.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/shared_strings_reader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/sheet_scanner.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/styles_reader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/table_builder.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/workbook_parts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/xml_part_parser.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/xlsx/zip_archive.cpp
)
find_package(Threads REQUIRED)
target_link_libraries(rwd_data PRIVATE Threads::Threads)
