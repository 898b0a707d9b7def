# Plug-in tests. The unit tests call plug-in functions directly against a real host scene.
zel_add_test(zel_plugin_unit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/growth_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/line_output_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/arguments_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tube_mesh_test.cpp
  LIBS zel_plugin_core zel_test_support)

# Tcl-facing behaviour: one host per process, because the plug-in initialises once per process.
zel_add_test(zel_plugin_tcl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tcl_commands_test.cpp
  LIBS zel_plugin_core zel_test_support)
