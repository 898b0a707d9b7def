# The texture readers against small files made by the tests, broken ones included.
zel_add_test(zel_texture_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/texture_readers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/texture_fixtures.cpp
  LIBS zel_host_textures JPEG::JPEG)
