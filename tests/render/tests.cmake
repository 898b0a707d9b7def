# The renderer alone, the scene's draw data and pictures, and `zel render`.
zel_add_test(zel_render_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/camera_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rasteriser_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_file_test.cpp
  LIBS zel_host_render)

zel_add_test(zel_scene_draw_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scene_draw_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_command_test.cpp
  LIBS zel_host_render zel_host_io)
add_dependencies(zel_scene_draw_tests zel)
