# The AC3D text format: the reader (the whole text, or its blocks on the run's threads) and the writer.
set(ZEL_IO_AC_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ac_blocks_parallel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ac_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ac_writer.cpp)
