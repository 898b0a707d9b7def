set(ZEL_MESH_FAST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tube_strands_parallel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_blocks.cpp)
