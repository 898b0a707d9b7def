# The strand layer on its own: the strand record and its store, the run's random generator and
# its jump ahead.
zel_add_test(zel_plugin_strand_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/strand_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp
  LIBS zel_plugin_strand)
