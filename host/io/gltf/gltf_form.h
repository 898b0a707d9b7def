// The two forms of a glTF 2.0 file.
#pragma once

namespace zel::host::io {

enum class GltfForm {
    json,    // .gltf: JSON text
    binary,  // .glb: the binary container, JSON and one binary buffer
};

}  // namespace zel::host::io
