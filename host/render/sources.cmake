set(ZEL_RENDER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_render.cpp)
