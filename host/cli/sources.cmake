set(ZEL_CLI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_cli.cpp)
