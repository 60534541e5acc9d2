target_sources(rwd_data PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/aggregate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/date_coercion.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frequency.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/group_by.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/join.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/key_index.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/path.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/sort.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/table_ops.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/table_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/value_ids.cpp
)
