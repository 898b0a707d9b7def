set(ZEL_MESH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_mesh.cpp)
