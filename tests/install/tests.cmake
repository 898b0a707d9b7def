# Installation and the Debian package, from this build.
zel_add_test(zel_install_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp)
target_compile_definitions(zel_install_tests PRIVATE ZEL_CMAKE="${CMAKE_COMMAND}" ZEL_CPACK="${CMAKE_CPACK_COMMAND}")
add_dependencies(zel_install_tests zel zel_plugin zel_dialog_script zel_manual_page)
