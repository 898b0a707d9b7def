# Run by zel_embed_text (embed_text.cmake): writes OUT, a C++ source whose SCOPE::SYMBOL points
# at the bytes of IN (UTF-8 as it is) followed by a terminating zero. The bytes are written as
# numbers, so no content of the file can end a string literal early.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the generated file readable in an editor or debugger.
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.tmp
"// Generated from ${SHOWN} at build time; edit that file instead.
namespace {
const unsigned char text[] = {
    ${bytes}0x00};
}  // namespace

namespace ${SCOPE} {
extern const char *const ${SYMBOL};
const char *const ${SYMBOL} = reinterpret_cast<const char *>(text);
}  // namespace ${SCOPE}
")
# Only a changed text rebuilds what depends on it.
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
