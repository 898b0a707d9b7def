set(ZEL_TCL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_tcl.cpp)
