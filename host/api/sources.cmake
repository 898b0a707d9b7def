set(ZEL_API_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_api.cpp)
