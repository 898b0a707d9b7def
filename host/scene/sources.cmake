set(ZEL_SCENE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_scene.cpp)
