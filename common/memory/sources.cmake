set(ZEL_MEMORY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/big_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefault.cpp)
