target_sources(data_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/aggregate_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/date_coercion_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/datetime_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/frequency_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/group_by_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/join_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/path_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/sort_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/table_ops_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/data/table_text_test.cpp
)
