// The glTF reader on its own: bytes of either form loaded into a scene as the model file's
// front door loads a glTF text in memory (no buffer file read).
#pragma once

#include "io/gltf/gltf_form.h"
#include "io/model/model_load.h"
#include "scene/scene.h"

#include <string>
#include <string_view>

namespace zel::host::test {

LoadResult load_gltf_text(std::string_view bytes, io::GltfForm form, const std::string &file_name, Scene &scene);

}  // namespace zel::host::test
