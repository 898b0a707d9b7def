set(ZEL_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_gui.cpp)
