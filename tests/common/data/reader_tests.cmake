target_sources(data_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/chunk_queue_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_package.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/sheet_scanner_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/workbook_reader_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/workbook_reader_damage_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/workbook_reader_producers_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/xlsx_formats_test.cpp
)
target_link_libraries(data_tests PRIVATE PkgConfig::LIBZIP PkgConfig::XLSXWRITER)
