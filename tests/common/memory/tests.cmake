# The shared library's memory blocks, on their own: nothing of either side runs.
zel_add_test(zel_common_memory_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/big_blocks_test.cpp ${CMAKE_CURRENT_LIST_DIR}/prefault_test.cpp
  LIBS zel_common)
