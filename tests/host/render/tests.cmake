# The renderer alone, and the scene as draw data and pictures.
zel_add_test(zel_render_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/camera_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/draw_calls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/draw_sizes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_contexts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_light_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_draw_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trace_test.cpp
  LIBS zel_host_render zel_host_trace zel_host_io)
