# The Tcl side of the host: the plug-in's commands, tcl_command, messages, menu items.
zel_add_test(zel_host_tcl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tcl_bridge_test.cpp
  LIBS zel_test_support)
