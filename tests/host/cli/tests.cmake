# The command line, driven through the real zel executable with small fixture files. One test
# executable per file, so that ctest runs them side by side.
find_package(nlohmann_json 3 REQUIRED)

foreach(area usage info triangles run grow corpus material)
  zel_add_test(cli_${area}_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${area}_test.cpp
    LIBS nlohmann_json::nlohmann_json)
  # The tests run the executable and the plug-in beside it.
  add_dependencies(cli_${area}_test zel zel_plugin)
endforeach()

# Model formats through zel: the glTF files it writes also go through the Khronos validator.
zel_add_test(cli_formats_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formats_test.cpp ${CMAKE_CURRENT_LIST_DIR}/../../support/gltf_checks.cpp
  LIBS nlohmann_json::nlohmann_json)
add_dependencies(cli_formats_test zel zel_plugin)

# zel render reads its pictures back with the renderer's PNG reader.
zel_add_test(cli_render_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp LIBS zel_host_render)
add_dependencies(cli_render_test zel)

# Textures beside the model, drawn by zel render; the texture files are made by the fixtures of
# the texture reader tests.
zel_add_test(cli_render_textures_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_textures_test.cpp ${CMAKE_SOURCE_DIR}/tests/host/render/textures/texture_fixtures.cpp
  LIBS zel_host_render JPEG::JPEG)
target_include_directories(cli_render_textures_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/host/render)
add_dependencies(cli_render_textures_test zel)

# The progress line of zel grow and zel run, on a pseudo-terminal.
zel_add_test(cli_progress_display_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/progress_display_test.cpp LIBS zel_host_cli)

# Textures that go with a model written elsewhere: texture files made by the texture reader
# tests' fixtures, the glTF files checked by the validator.
zel_add_test(cli_textures_travel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/textures_travel_test.cpp ${CMAKE_SOURCE_DIR}/tests/host/render/textures/texture_fixtures.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../../support/gltf_checks.cpp
  LIBS zel_host_render JPEG::JPEG nlohmann_json::nlohmann_json)
target_include_directories(cli_textures_travel_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/host/render)
add_dependencies(cli_textures_travel_test zel zel_plugin)

# The block extension of the host interface against the one-by-one calls it stands for, down to
# the bytes that zel writes: the host functions and the .ac and OBJ writers, which meet here.
zel_add_test(zel_block_calls_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/block_calls_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/io/scene_snapshot.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/io/ac/ac_test_support.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/io/obj/obj_test_support.cpp
  LIBS zel_test_support zel_host_io_ac zel_host_io_obj)
