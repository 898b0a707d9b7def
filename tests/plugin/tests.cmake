# Plug-in tests. The unit tests call plug-in functions directly against a real host scene.
zel_add_test(zel_plugin_unit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/growth_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/triangle_rays_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/grid_snap_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hit_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_paths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hit_cache_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/strand_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/line_output_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/arguments_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tube_mesh_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh/miter_limit_test.cpp
  LIBS zel_plugin_core zel_test_support)

# Tcl-facing behaviour: one host per process, because the plug-in initialises once per process.
zel_add_test(zel_plugin_tcl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tcl_commands_test.cpp
  LIBS zel_plugin_core zel_test_support)

# The built module loaded with dlopen: it binds to this program's host functions, so the test
# does not link the plug-in's code itself.
zel_add_test(zel_plugin_module_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_test.cpp
  LIBS zel_test_support
  EXPORTS)
# Its helpers read strands: the headers of the layers up to strand/, without their code.
target_include_directories(zel_plugin_module_tests PRIVATE
  $<TARGET_PROPERTY:zel_plugin_strand,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(zel_plugin_module_tests zel_plugin)

# End to end: the scan's fast and plain paths through the zel executable with the plug-in.
zel_add_test(zel_plain_scan_switch_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plain_scan_switch_test.cpp)
add_dependencies(zel_plain_scan_switch_test zel zel_plugin)

# End to end: a realtime session of previews and a final apply, with the grid hits kept between
# runs, against the same session on the plain scan.
zel_add_test(zel_preview_hits_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_hits_test.cpp)
add_dependencies(zel_preview_hits_test zel zel_plugin)
