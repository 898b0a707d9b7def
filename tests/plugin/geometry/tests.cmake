# The geometry kernel on its own: nothing of the host or of the upper layers.
zel_add_test(zel_plugin_geometry_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vector_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profile_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stored_reference_test.cpp
  LIBS zel_plugin_geometry)
