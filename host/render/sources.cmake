# Pictures: the scene as plain draw data (scene_draw), then the renderer, which knows nothing of
# the scene or of Tk (camera, rasteriser, png_file), and a whole scene as a PNG (scene_picture).
set(ZEL_RENDER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rasteriser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_picture.cpp)
# Texture files: PNG, JPEG and SGI pictures decoded to RGBA, and a model's set of them.
set(ZEL_TEXTURE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/textures/texture_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/sgi_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/png_texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/jpeg_texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/texture_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/texture_set.cpp)
