# What every format shares: the plain model that a reader fills and its checks, the plain model
# built into the scene, the numbering of an object's vertices and the export names for writers,
# the files that a model names, read only from its own folder, and the parsed text loaded
# into the scene.
set(ZEL_IO_MODEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/model_validate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_vertices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_textures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_load.cpp)
