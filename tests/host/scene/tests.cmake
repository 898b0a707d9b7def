# The scene through its own C++ interface: the vertex users, the pools, filling an object at once,
# the surface record.
zel_add_test(zel_host_scene_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vertex_index_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_fill_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/surface_record_test.cpp
  LIBS zel_host_scene)
