target_sources(rwd_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/table_ops_bench.cpp)
