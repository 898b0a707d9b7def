// The binary glTF container (.glb): a 12-byte header, a JSON chunk, then an optional BIN chunk.
#pragma once

#include "io/text/diagnostics.h"

#include <string_view>

namespace zel::host::io {

struct GlbChunks {
    std::string_view json;
    std::string_view bin;  // empty when the file has no BIN chunk
};

// Checks the header and the chunk lengths against the bytes that are there, so that nothing
// after this reads past the end; false with the byte offset of the first fault in `diag`.
// Bytes after the length that the header gives are left out with a warning.
bool split_glb(std::string_view bytes, GlbChunks &chunks, Diagnostics &diag);

}  // namespace zel::host::io
