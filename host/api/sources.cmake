set(ZEL_API_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/host_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_loader.cpp)
