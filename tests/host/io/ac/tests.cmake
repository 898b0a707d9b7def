# The .ac reader and writer on their own: every quirk of real files, located errors, counts
# that claim more than the file holds, and the conservative form written.
zel_add_test(zel_io_ac_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../scene_snapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ac_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ac_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ac_writer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allocation_bound_test.cpp
  LIBS zel_host_io_ac)
