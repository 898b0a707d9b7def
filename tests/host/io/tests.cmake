# The model file's front door: the format taken from the file's name, files saved in place,
# OBJ files with their material library, glTF files with the files they name, one format
# written from another, damaged and truncated files of every format, the corpus round trips,
# and the parallel readers and writers against the serial ones. The tests of each format on its
# own are in ac/, obj/ and gltf/, those of the text and number code in text/.
find_package(nlohmann_json 3 REQUIRED)

zel_add_test(zel_io_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/io_test_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_snapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obj/obj_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/corpus_round_trip_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/truncation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obj_from_ac_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obj_materials_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/replace_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallel_io_test.cpp
  LIBS zel_host_io nlohmann_json::nlohmann_json)

zel_add_test(zel_gltf_files_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/io_test_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_snapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../support/gltf_checks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_writer_test.cpp
  LIBS zel_host_io nlohmann_json::nlohmann_json)
