set(ZEL_GENERATE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_generate.cpp)
