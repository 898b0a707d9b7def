set(ZEL_SCENE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_fill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vertex_users.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reclaim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hair_objects.cpp)
