# Installation: `cmake --install BUILD --prefix PREFIX` (or `make install PREFIX=...`) puts
#   PREFIX/bin/zel                           the host program
#   PREFIX/lib/zel/zel.p, zel.tcl            the plug-in and its dialog, side by side (the plug-in
#                                            sources zel.tcl from its own folder), where zel looks
#                                            for them after its own folder
#   PREFIX/share/zel/examples/groundtile.ac  the example model
#   PREFIX/share/man/man1/zel.1.gz           the manual page, made from the commands' help
#   PREFIX/share/doc/zel/                    README.md, copyright (the licence), changelog.gz
# and `make package` (CPack) builds a Debian package of the same files under /usr, stripped, whose
# dependencies dpkg-shlibdeps finds from the libraries zel and zel.p actually link.
set(ZEL_CONTACT "Zel developers <maintainers@users.noreply.c-seed-4e82c56c.example>")
set(ZEL_DOC_DIR ${CMAKE_BINARY_DIR}/doc)

# The changelog's newest entry names the version being built: a release bumps both together.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog ZEL_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT ZEL_CHANGELOG_TOP MATCHES "^zel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins with '${ZEL_CHANGELOG_TOP}', not version ${PROJECT_VERSION}")
endif()

# The copyright file carries the licence text of LICENSE, indented as a Debian copyright field.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE ZEL_LICENSE_TEXT)
string(STRIP "${ZEL_LICENSE_TEXT}" ZEL_LICENSE_TEXT)
string(REGEX REPLACE "\n\n" "\n.\n" ZEL_LICENSE_TEXT "${ZEL_LICENSE_TEXT}")
string(REPLACE "\n" "\n " ZEL_LICENSE_TEXT " ${ZEL_LICENSE_TEXT}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${ZEL_DOC_DIR}/copyright @ONLY)

# Compressed as Debian wants them: best compression, no name or time stamp in the header.
find_program(ZEL_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${ZEL_DOC_DIR}/changelog.gz
  COMMAND ${ZEL_GZIP} -9nc ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${ZEL_DOC_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_command(
  OUTPUT ${ZEL_MANUAL_PAGE}.gz
  COMMAND ${ZEL_GZIP} -9nc ${ZEL_MANUAL_PAGE} > ${ZEL_MANUAL_PAGE}.gz
  DEPENDS ${ZEL_MANUAL_PAGE} zel_manual_page
  COMMENT "Compressing the manual page")
add_custom_target(zel_documents ALL DEPENDS ${ZEL_DOC_DIR}/changelog.gz ${ZEL_MANUAL_PAGE}.gz)

install(TARGETS zel RUNTIME DESTINATION bin)
install(TARGETS zel_plugin LIBRARY DESTINATION lib/zel)
install(FILES ${CMAKE_SOURCE_DIR}/plugin/zel.tcl DESTINATION lib/zel)
install(FILES ${CMAKE_SOURCE_DIR}/examples/groundtile.ac DESTINATION share/zel/examples)
install(FILES ${ZEL_MANUAL_PAGE}.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${ZEL_DOC_DIR}/copyright ${ZEL_DOC_DIR}/changelog.gz
        DESTINATION share/doc/zel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hair and strand generator for AC3D models")
# One string: the lines of the extended description, each shorter than 80 columns and none
# beginning with a dot (a control line of the field).
set(CPACK_PACKAGE_DESCRIPTION "Zel scatters strand roots over the selected surfaces of a model, grows
each strand and adds one object of lines, ribbons or tubes. It comes as
the zel.p plug-in for the AC3D modeller and as zel, a host program that
runs the plug-in from the command line or in a window, reads and writes
models (AC3D, Wavefront OBJ, glTF 2.0) and renders pictures.")
set(CPACK_PACKAGE_CONTACT "${ZEL_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_STRIP_FILES ON)
# CPack's own dpkg-shlibdeps run also adds ldconfig calls for any shared object under /usr/lib, the
# plug-in included, which Debian's trigger makes needless: the dependencies are found at packaging
# time by cmake/package_depends.cmake instead.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(ZEL_PACKAGE_ELF_FILES ${ZEL_OUTPUT_DIR}/zel ${ZEL_OUTPUT_DIR}/zel.p)
# zel.p takes the host functions from the zel that loads it, so they are no library's.
set(ZEL_PACKAGE_PRIVATE_DIR ${ZEL_OUTPUT_DIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/package_depends.cmake.in ${CMAKE_BINARY_DIR}/package_depends.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_depends.cmake)
include(CPack)
