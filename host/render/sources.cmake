# Pictures: the scene as plain draw data (scene_draw), then the renderer, which knows nothing of
# the scene or of Tk (camera, the OpenGL path in gl/ with the software rasteriser as its
# fallback, both behind renderer, png_file), and a whole scene as a PNG (scene_picture).
set(ZEL_RENDER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rasteriser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_sizes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selection_outline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl/egl_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl/gl_programs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl/gl_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl/gl_target.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl/gl_draw_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl/gl_workers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl/gl_renderer.cpp)
# Texture files: PNG, JPEG and SGI pictures decoded to RGBA, and a model's set of them.
set(ZEL_TEXTURE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/textures/texture_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/sgi_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/png_libpng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/png_texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/jpeg_texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/texture_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/texture_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures/png_encode.cpp)
