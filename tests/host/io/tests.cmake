find_package(nlohmann_json 3 REQUIRED)
zel_add_test(zel_io_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/io_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ac_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allocation_bound_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/corpus_round_trip_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/truncation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obj_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obj_materials_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ac_writer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/replace_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallel_io_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_text_test.cpp
  LIBS zel_host_io nlohmann_json::nlohmann_json)

zel_add_test(zel_gltf_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/io_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../support/gltf_checks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gltf_writer_test.cpp
  LIBS zel_host_io nlohmann_json::nlohmann_json)
