set(ZEL_SETTINGS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_settings.cpp)
