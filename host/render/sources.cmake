# The renderer: plain draw data in, pixels out. Knows nothing of the scene or of Tk.
set(ZEL_RENDER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rasteriser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_file.cpp)
