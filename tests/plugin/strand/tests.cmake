# The strand layer: the run's random generator and its jump ahead.
zel_add_test(zel_random_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp
  LIBS zel_plugin_strand)
