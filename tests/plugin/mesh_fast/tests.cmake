# The hair object's items in blocks against the one-by-one calls.
zel_add_test(zel_plugin_mesh_fast_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/item_blocks_test.cpp
  LIBS zel_plugin_core zel_test_support)
