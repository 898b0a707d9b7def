set(ZEL_SHELL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_shell.cpp)
