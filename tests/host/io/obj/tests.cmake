# The OBJ reader and writer on their own, on OBJ texts.
zel_add_test(zel_io_obj_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../scene_snapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obj_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obj_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_materials_test.cpp
  LIBS zel_host_io_obj)
