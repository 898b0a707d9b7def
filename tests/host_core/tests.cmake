# The host core: scene, topology, host functions, Tcl bridge and plug-in loader.
zel_add_test(zel_host_core_tests EXPORTS
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/triangulate_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normals_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objects_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lists_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vertex_index_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tcl_bridge_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_loader_test.cpp
  LIBS zel_test_support)

# Two small modules for the loader's tests, built beside the test program.
add_library(host_core_fake_plugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fake_plugin.cpp)
add_library(host_core_no_entry_points MODULE ${CMAKE_CURRENT_LIST_DIR}/no_entry_points.cpp)
foreach(module host_core_fake_plugin host_core_no_entry_points)
  set_target_properties(${module} PROPERTIES PREFIX "" SUFFIX ".p")
  target_link_libraries(${module} PRIVATE zel_hostapi zel_warnings)
  add_dependencies(zel_host_core_tests ${module})
endforeach()
