# The plain algorithm: growth, and the surface scan through a real host scene.
zel_add_test(zel_plugin_generate_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/growth_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_test.cpp
  LIBS zel_plugin_core zel_test_support)
