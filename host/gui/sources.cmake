# The window: the view and where its eye is, picking, the Tk main window with its scripts and
# its own Tcl commands, what it watches (the plug-in's calls, the saved state, busy work), and
# the material palette beside the view.
set(ZEL_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/busy_indicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stdout_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_files_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_view_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_palette_script.cpp)
