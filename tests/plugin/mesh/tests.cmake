# The output stage: line hair, the tube extrusion and its mitre limit, the tube mesh.
zel_add_test(zel_plugin_mesh_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/line_output_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/extrusion_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/miter_limit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tube_mesh_test.cpp
  LIBS zel_plugin_core zel_test_support)
