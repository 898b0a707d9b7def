# The window: the view, the Tk main window and its own Tcl commands (view, paint, open, render).
set(ZEL_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_script.cpp)
