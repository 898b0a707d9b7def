set(ZEL_MESH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/hair_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tube_mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tube_extrusion.cpp)
