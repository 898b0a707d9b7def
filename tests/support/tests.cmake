# Test support: the host fixture (host_fixture.h) with everything it needs. Tests link this
# instead of zel_host_api, whose object files it carries.
add_library(zel_test_support INTERFACE)
target_include_directories(zel_test_support INTERFACE ${CMAKE_CURRENT_LIST_DIR}/..)
target_sources(zel_test_support INTERFACE $<TARGET_OBJECTS:zel_host_api>)
target_link_libraries(zel_test_support INTERFACE zel_host_api)
