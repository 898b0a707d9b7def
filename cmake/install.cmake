# Installation: `cmake --install BUILD --prefix PREFIX` (or `make install PREFIX=...`) puts
#   PREFIX/bin/zel                           the host program
#   PREFIX/lib/zel/zel.p, zel.tcl            the plug-in and its dialog, side by side (the plug-in
#                                            sources zel.tcl from its own folder), where zel looks
#                                            for them after its own folder
#   PREFIX/share/zel/examples/groundtile.ac  the example model
#   PREFIX/share/man/man1/zel.1              the manual page, made from the commands' help
# and `make package` (CPack) builds a Debian package of the same files under /usr, whose
# dependencies dpkg-shlibdeps finds from the libraries zel and zel.p actually link.
install(TARGETS zel RUNTIME DESTINATION bin)
install(TARGETS zel_plugin LIBRARY DESTINATION lib/zel)
install(FILES ${CMAKE_SOURCE_DIR}/plugin/zel.tcl DESTINATION lib/zel)
install(FILES ${CMAKE_SOURCE_DIR}/examples/groundtile.ac DESTINATION share/zel/examples)
install(FILES ${ZEL_MANUAL_PAGE} DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hair and strand generator: the zel.p plug-in for AC3D and the zel host program")
set(CPACK_PACKAGE_DESCRIPTION
    "Zel scatters strand roots over the selected surfaces of a model, grows each strand and adds one\n"
    "object of lines, ribbons or tubes. zel runs the plug-in from the command line or in a window,\n"
    "reads and writes .ac, .obj, .gltf and .glb, and renders pictures.")
set(CPACK_PACKAGE_CONTACT "Zel maintainers <zel@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# zel.p takes the host functions from the zel that loads it, so they are no library's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${ZEL_OUTPUT_DIR})
include(CPack)
