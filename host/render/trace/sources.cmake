# The ray tracer of pictures on Embree: strand widths from the hair's settings block, the scene
# as Embree's triangles and round curves, the fibre and surface shading, and the tiled tracing.
set(ZEL_TRACE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/strand_width.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracer.cpp)
