# The AC3D text format: the one grammar (ac_parser), the vertex and surface blocks of a large
# text read in pieces on the run's threads with it, the reader that picks the two, and the writer.
set(ZEL_IO_AC_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ac_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ac_blocks_parallel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ac_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ac_writer.cpp)
