# The window: the scene as draw data, the view, the Tk main window and its Tcl commands.
set(ZEL_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/scene_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_script.cpp)
