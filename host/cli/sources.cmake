# The command line: the subcommand table and dispatcher, one file per subcommand, the session
# (scene, host context, interpreter, plug-in, model), and the plain report functions they share. main.cpp is the executable's own source (host/CMakeLists.txt).
set(ZEL_CLI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subcommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory_checked.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manual_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grow_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_triangles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_grow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_gui.cpp)
