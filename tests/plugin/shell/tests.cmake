# The shell: reading kzel_go's arguments, the Tcl commands, and the built module.
zel_add_test(zel_plugin_shell_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/arguments_test.cpp
  LIBS zel_plugin_core zel_test_support)

# Tcl-facing behaviour: one host per process, because the plug-in initialises once per process.
zel_add_test(zel_plugin_tcl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tcl_commands_test.cpp
  LIBS zel_plugin_core zel_test_support)

# The built module loaded with dlopen: it binds to this program's host functions, so the test
# does not link the plug-in's code itself. Its helpers read strands: the headers of the layers up
# to strand/, without their code.
zel_add_test(zel_plugin_module_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_test.cpp
  LIBS zel_test_support
  EXPORTS)
target_include_directories(zel_plugin_module_tests PRIVATE
  $<TARGET_PROPERTY:zel_plugin_strand,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(zel_plugin_module_tests zel_plugin)

# Every thread count, the same hair: the parallel run against the one-thread run on a table of
# seeded scenes.
zel_add_test(zel_plugin_thread_counts_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/thread_counts_test.cpp
  LIBS zel_plugin_core zel_test_support)
