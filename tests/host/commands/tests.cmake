# The ::host Tcl commands and the plain functions beneath them, in-process on a small scene.
zel_add_test(zel_host_commands_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/host_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/materials_test.cpp
  LIBS zel_host_commands zel_test_support)
