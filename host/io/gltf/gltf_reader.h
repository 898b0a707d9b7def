// glTF 2.0, as JSON (.gltf) or in the binary container (.glb), read from memory into a plain
// model. tinygltf parses; gltf_validate checks what the reader follows; gltf_to_plain builds.
#pragma once

#include "io/text/diagnostics.h"
#include "io/gltf/gltf_form.h"
#include "io/model/plain_model.h"

#include <string>
#include <string_view>

namespace zel::host::io {

// Buffers that the file names by URI are read from the folder of `model_path`, and only from
// there (see gltf_files.h); with `allow_files` false none is read, and a file that needs one is
// refused. Data URIs and the binary container's own buffer need no file. JSON nested deeper
// than max_json_depth is refused before it is parsed.
bool parse_gltf(std::string_view bytes, GltfForm form, const std::string &model_path, bool allow_files,
                PlainModel &model, Diagnostics &diag);

constexpr int max_json_depth = 256;

}  // namespace zel::host::io
