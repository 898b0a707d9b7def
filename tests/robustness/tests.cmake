# Robustness: allocation failure, hostile texts through Tcl, saving that never destroys a file,
# models that are not what they claim, and the replay of every input the fuzzers found.

# Its own executable: it replaces the nothrow operator new to make chosen allocations fail.
zel_add_test(zel_allocation_failure_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/failing_nothrow_new.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allocation_failure_test.cpp
  LIBS zel_plugin_core zel_test_support)

# Saving through the real zel executable.
zel_add_test(zel_saving_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/saving_test.cpp)
add_dependencies(zel_saving_tests zel zel_plugin)

# Models that are not what they claim, through the real zel executable.
zel_add_test(zel_hostile_model_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_model_test.cpp)
add_dependencies(zel_hostile_model_tests zel zel_plugin)

# Hostile texts in every argument of the plug-in's commands; one host per process, because the
# plug-in initialises once per process.
zel_add_test(zel_hostile_tcl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_tcl_test.cpp
  LIBS zel_plugin_core zel_test_support)

# The fuzzers' finds and seeds, replayed through each fuzz harness without libFuzzer.
set(ZEL_FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
zel_add_test(zel_fuzz_replay_ac_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp ${ZEL_FUZZ_DIR}/ac_reader_fuzzer.cpp
          ${ZEL_FUZZ_DIR}/model_round_trip.cpp
  LIBS zel_host_io)
zel_add_test(zel_fuzz_replay_obj_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp ${ZEL_FUZZ_DIR}/obj_reader_fuzzer.cpp
          ${ZEL_FUZZ_DIR}/model_round_trip.cpp
  LIBS zel_host_io)
zel_add_test(zel_fuzz_replay_gltf_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp ${ZEL_FUZZ_DIR}/gltf_reader_fuzzer.cpp
          ${ZEL_FUZZ_DIR}/model_round_trip.cpp
  LIBS zel_host_io)
zel_add_test(zel_fuzz_replay_kzel_go
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp ${ZEL_FUZZ_DIR}/kzel_go_fuzzer.cpp
          ${ZEL_FUZZ_DIR}/generate_budget.cpp
  LIBS zel_plugin_core zel_test_support)
zel_add_test(zel_fuzz_replay_grow_model
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp ${ZEL_FUZZ_DIR}/grow_model_fuzzer.cpp
  LIBS zel_plugin_core zel_test_support zel_host_io)
zel_add_test(zel_fuzz_replay_sgi_image
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp ${ZEL_FUZZ_DIR}/sgi_image_fuzzer.cpp
  LIBS zel_host_textures)
foreach(target ac_reader obj_reader gltf_reader kzel_go grow_model sgi_image)
  target_compile_definitions(zel_fuzz_replay_${target} PRIVATE ZEL_FUZZ_TARGET="${target}")
  target_include_directories(zel_fuzz_replay_${target} PRIVATE ${ZEL_FUZZ_DIR})
endforeach()
target_include_directories(zel_fuzz_replay_kzel_go PRIVATE ${CMAKE_SOURCE_DIR}/host)
target_include_directories(zel_fuzz_replay_grow_model PRIVATE ${CMAKE_SOURCE_DIR}/host)
