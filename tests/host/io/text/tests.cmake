# The text and number code of the model files on its own: lines, fields and numbers read, the
# shortest float texts written, a model file's bytes read into memory.
zel_add_test(zel_io_text_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/text_lines_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/float_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/number_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output_buffer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/direct_write_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/short_decimal_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../io_test_files.cpp
  LIBS zel_host_io_text)
