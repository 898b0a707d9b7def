# The settings: defaults, validation and its messages, the dump.
zel_add_test(zel_plugin_settings_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
  LIBS zel_plugin_core zel_test_support)
