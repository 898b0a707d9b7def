# The glTF reader on its own, on texts in memory of either form.
find_package(nlohmann_json 3 REQUIRED)
zel_add_test(zel_io_gltf_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../scene_snapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_reader_test.cpp
  LIBS zel_host_io_gltf nlohmann_json::nlohmann_json)
