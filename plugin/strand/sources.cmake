set(ZEL_STRAND_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/strand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/strand_store.cpp)
