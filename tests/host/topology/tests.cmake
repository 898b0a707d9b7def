# Triangulation and normals.
zel_add_test(zel_host_topology_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/triangulate_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normals_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/convexity_test.cpp
  LIBS zel_host_topology)
