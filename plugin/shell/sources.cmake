set(ZEL_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/plugin_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generate_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tcl_quote.cpp)
