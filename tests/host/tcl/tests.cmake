# The embedded Tcl on its own: the ::host namespace of the host's commands.
zel_add_test(zel_host_tcl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interpreter_test.cpp
  LIBS zel_host_tcl)
