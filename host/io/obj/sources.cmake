# Wavefront OBJ and its material libraries: the statements of a text (whole, or in pieces on the
# run's threads), the reader that builds the plain model from them, the .mtl reader, and the writers.
set(ZEL_IO_OBJ_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/obj_statements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obj_statements_parallel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obj_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mtl_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_materials.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obj_materials.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obj_writer.cpp)
