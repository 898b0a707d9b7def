# The extrusion needs the Strand record and the geometry kernel; nothing of the host runs.
zel_add_test(zel_extrusion_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/extrusion_test.cpp
  LIBS zel_plugin_core)
