# glTF 2.0 as .gltf or .glb: the binary container, tinygltf's file access, accessors, checks, the
# model turned into a plain model, and the writer. tinygltf itself is compiled in gltf_library.cpp.
set(ZEL_IO_GLTF_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/glb_container.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf_accessors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf_validate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf_to_plain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf_writer.cpp)
