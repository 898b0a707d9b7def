set(ZEL_TCL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/interpreter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eval_words.cpp)
