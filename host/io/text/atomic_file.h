// Replacing a file so that a failure never leaves a half-written one.
#pragma once

#include "io/text/output_buffer.h"

#include <functional>
#include <string>
#include <vector>

namespace zel::host::io {

struct FileWriteResult {
    bool ok = false;
    std::string error;  // names the file and says why
    std::vector<std::string> warnings;
};

// Calls `write` with a buffer on a new temporary file in the target's folder, then flushes,
// fsyncs and renames it over `path`. Every write is checked; on any failure the temporary file
// is removed and the previous file at `path` is left as it was. `write` returns false (with a
// message in its second argument) to give up.
//
// When `path` is a symbolic link, the file it points to is replaced and the link kept. A
// character device or a pipe (/dev/null, /dev/full, a shell pipe) cannot be replaced: it is
// written directly. Folders and other special files are refused.
FileWriteResult write_file_atomically(const std::string &path,
                                      const std::function<bool(OutputBuffer &, std::string &)> &write);

}  // namespace zel::host::io
