# The plug-in loader. Its two small modules are built beside the test program; the fake plug-in
# binds to the host functions that the test program exports.
zel_add_test(zel_host_api_tests EXPORTS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_loader_test.cpp
  LIBS zel_test_support)

add_library(host_api_fake_plugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fake_plugin.cpp)
add_library(host_api_no_entry_points MODULE ${CMAKE_CURRENT_LIST_DIR}/no_entry_points.cpp)
foreach(module host_api_fake_plugin host_api_no_entry_points)
  set_target_properties(${module} PROPERTIES PREFIX "" SUFFIX ".p")
  target_link_libraries(${module} PRIVATE zel_hostapi zel_warnings)
  add_dependencies(zel_host_api_tests ${module})
endforeach()

# The scene, its topology and the Tcl bridge as the plug-in sees them, through the host
# functions: objects, lists, selection, the surfaces of a vertex, normals and triangles on
# request, the plug-in's commands, tcl_command, messages, menu items.
zel_add_test(zel_host_functions_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/objects_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lists_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vertex_surfaces_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/topology_calls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tcl_bridge_test.cpp
  LIBS zel_test_support)
