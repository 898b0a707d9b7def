# Text files built into the program: zel_embed_text(<list-var> <file> <qualified::name>) writes a
# C++ source that defines `const char *const <qualified::name>` holding the file's bytes and
# appends it to <list-var>. The installed program then needs no file beside it, and the text is
# kept in its own language (a .tcl file) rather than in a C++ string.
set(ZEL_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_text_script.cmake)

function(zel_embed_text list_var file name)
  string(REGEX REPLACE "::[^:]+$" "" scope "${name}")
  string(REGEX REPLACE "^.*::" "" symbol "${name}")
  set(out ${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp)
  file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${file})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSHOWN=${shown} -DSCOPE=${scope}
      -DSYMBOL=${symbol} -P ${ZEL_EMBED_TEXT_SCRIPT}
    DEPENDS ${file} ${ZEL_EMBED_TEXT_SCRIPT}
    COMMENT "Building ${shown} into the program"
    VERBATIM)
  set(${list_var} ${${list_var}} ${out} PARENT_SCOPE)
endfunction()
