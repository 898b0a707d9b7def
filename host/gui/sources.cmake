# The window: the view, the Tk main window and its own Tcl commands (view, paint, open, render),
# and the material palette beside the view.
set(ZEL_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_palette_script.cpp)
