# Robustness: allocation failure, hostile texts through Tcl, saving that never destroys a file,
# models that are not what they claim, and the replay of every input the fuzzers found.

# Its own executable: it replaces the nothrow operator new to make chosen allocations fail.
zel_add_test(zel_allocation_failure_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/failing_nothrow_new.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allocation_failure_test.cpp
  LIBS zel_plugin_core zel_test_support)

# Saving through the real zel executable.
zel_add_test(zel_saving_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/saving_test.cpp)
add_dependencies(zel_saving_tests zel zel_plugin)

# Models that are not what they claim, through the real zel executable.
zel_add_test(zel_hostile_model_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_model_test.cpp)
add_dependencies(zel_hostile_model_tests zel zel_plugin)

# Hostile texts in every argument of the plug-in's commands; one host per process, because the
# plug-in initialises once per process.
zel_add_test(zel_hostile_tcl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_tcl_test.cpp
  LIBS zel_plugin_core zel_test_support)
