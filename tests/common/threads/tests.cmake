# The thread helpers of zel_common: thread counts and the parallel-for.
zel_add_test(zel_common_threads_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/thread_count_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallel_for_test.cpp
  LIBS zel_common)
