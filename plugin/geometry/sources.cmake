set(ZEL_GEOMETRY_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_geometry.cpp)
