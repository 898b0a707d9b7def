# The one set of ::host Tcl commands that `zel run` and the window share, and the plain functions
# on the scene's objects (order, names, selection) and materials that they and the subcommands use.
set(ZEL_COMMANDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/scene_objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/materials.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_commands.cpp)
