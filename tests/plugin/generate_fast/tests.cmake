# The fast equals, each against the plain function it must equal, on seeded cases.
zel_add_test(zel_plugin_generate_fast_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/grid_snap_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/triangle_rays_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hit_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hit_window_slivers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hit_cache_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_paths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_table_test.cpp
  LIBS zel_plugin_core zel_test_support)

# The indexed duplicate search against the plain walk: search by search and over whole scans.
zel_add_test(zel_plugin_duplicate_search_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/duplicate_search_indexed_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_agreement_test.cpp
  LIBS zel_plugin_core zel_test_support)

# End to end through the zel executable with the plug-in: each switch to a plain path writes
# the bytes of the fast one.
zel_add_test(zel_plain_switch_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plain_switch_test.cpp)
add_dependencies(zel_plain_switch_test zel zel_plugin)

# End to end: a realtime session of previews and a final apply, with the grid hits kept between
# runs, against the same session on the plain scan.
zel_add_test(zel_preview_hits_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_hits_test.cpp)
add_dependencies(zel_preview_hits_test zel zel_plugin)
