set(ZEL_THREADS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/thread_count.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parallel_for.cpp)
