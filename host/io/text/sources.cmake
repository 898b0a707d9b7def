# Text and numbers for every format: lines, fields and numbers read from memory, the output
# buffers and text blocks of the writers, the shortest float texts, the located warnings and errors,
# the model file's bytes read and written whole, how the work is shared out, and the --json writer.
set(ZEL_IO_TEXT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/diagnostics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/short_decimal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/float_decimal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/float_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_back.cpp
  ${CMAKE_CURRENT_LIST_DIR}/direct_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quoted_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_writer.cpp)
