// tinygltf's file access, through a ModelFolder: buffers that a glTF file names by URI are read
// only from inside the model's folder.
#pragma once

#include "io/gltf/gltf_library.h"
#include "io/model/model_folder.h"

namespace zel::host::io {

// Callbacks for TinyGLTF::SetFsCallbacks that refer to `folder`. tinygltf looks for a file first
// in the folder it is given (folder.folder()) and then in the current folder: only names in the
// model's folder are ever answered, and a refusal's reason stays in folder.problem().
tinygltf::FsCallbacks gltf_file_callbacks(ModelFolder &folder);

}  // namespace zel::host::io
