# The scene through the host functions: objects, lists, selection, the vertex users, the pools.
zel_add_test(zel_host_scene_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/objects_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lists_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vertex_index_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_fill_test.cpp
  LIBS zel_test_support)
