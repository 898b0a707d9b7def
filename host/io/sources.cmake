set(ZEL_IO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_io.cpp)
