# The window tests: Tcl scripts that drive a real `zel gui` on a private Xvfb display, which
# the test program starts itself. Also a small tool that takes the screenshot.
find_package(X11 REQUIRED)

add_executable(zel_gui_screenshot ${CMAKE_CURRENT_LIST_DIR}/screenshot_tool.cpp)
target_link_libraries(zel_gui_screenshot PRIVATE zel_host_render X11::X11 zel_warnings)

zel_add_test(zel_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xvfb.cpp)
target_compile_definitions(zel_gui_tests PRIVATE
  ZEL_GUI_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}"
  ZEL_SCREENSHOT_TOOL="$<TARGET_FILE:zel_gui_screenshot>")
add_dependencies(zel_gui_tests zel zel_plugin zel_gui_screenshot)
# Tk, Tcl, X and fontconfig keep some memory to the end; only their frames are suppressed.
set_tests_properties(zel_gui_tests PROPERTIES
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
set_property(TEST zel_gui_tests APPEND PROPERTY TIMEOUT 900)

# The window's parts without a window: the eye, picking, the saved state, the watch on the
# plug-in's commands, what standard output is kept, and the words it shows.
zel_add_test(zel_gui_unit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/view_camera_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_guides_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picking_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/document_state_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_calls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stdout_capture_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_words_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview_pace_test.cpp
  LIBS zel_host_gui zel_test_support)
