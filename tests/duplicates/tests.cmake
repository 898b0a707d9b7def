# The duplicate index against the plain walk: search by search, over whole scans, and end to end.
zel_add_test(zel_duplicate_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/duplicate_index_test.cpp
  LIBS zel_plugin_core zel_test_support)
target_sources(zel_duplicate_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/scan_agreement_test.cpp)

# End to end: the zel executable with the plug-in beside it.
zel_add_test(zel_duplicate_switch_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plain_switch_test.cpp)
add_dependencies(zel_duplicate_switch_test zel zel_plugin)
