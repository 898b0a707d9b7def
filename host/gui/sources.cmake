# The window: the view and where its eye is, picking, the Tk main window with its scripts and
# its own Tcl commands, what it watches (the plug-in's calls, the saved state, busy work), and
# the material palette beside the view.
set(ZEL_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/busy_indicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outliner_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stdout_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_guides.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_palette.cpp)
# The window's Tcl, one file per job, built into the program (window_script.h,
# material_palette_script.h).
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_build.tcl zel::gui::window_build_script)
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_files.tcl zel::gui::window_files_script)
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_view.tcl zel::gui::window_view_script)
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_messages.tcl zel::gui::window_messages_script)
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_dialog_keys.tcl zel::gui::window_dialog_keys_script)
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_orientation.tcl zel::gui::view_orientation_script)
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/outliner.tcl zel::gui::outliner_script)
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_keys.tcl zel::gui::help_keys_script)
zel_embed_text(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/material_palette.tcl zel::gui::material_palette_script)
