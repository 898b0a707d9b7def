# Model files by format above the text and number code they share, and the front door that the
# rest of the host uses (model_file: the format chosen by the file's name; replace_model: the
# window's Open).
include(${CMAKE_CURRENT_LIST_DIR}/text/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/model/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ac/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/obj/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/gltf/sources.cmake)
set(ZEL_IO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/model_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replace_model.cpp)
