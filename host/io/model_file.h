// Model files for the rest of the host: .ac, .obj, .gltf and .glb, chosen by the file's
// extension (case-insensitive).
#pragma once

#include "io/model/model_load.h"
#include "io/model/output_textures.h"
#include "io/obj/obj_writer.h"
#include "io/text/work_meter.h"
#include "scene/scene.h"

#include <string>
#include <vector>

namespace zel::host {

// Reads the file and adds its materials to scene.materials (the new surfaces' material indices
// offset by the materials already there) and its top-level objects under scene.world(), with
// world positions and computed normals; no undo step. On error nothing is added.
// The meter, when given, follows the reading and then the building of the scene.
LoadResult load_model(const std::string &path, Scene &scene, io::WorkMeter *meter = nullptr);

// The same from a text in memory; `file_name` names it in messages and picks the format. A
// glTF model read this way reads no other file: one that names a buffer file is refused.
LoadResult load_model_text(std::string_view text, const std::string &file_name, Scene &scene);

struct SaveOptions {
    io::ObjLineForm obj_lines = io::ObjLineForm::segments;  // how OBJ writes line surfaces: every importer reads segments
    io::WorkMeter *meter = nullptr;                         // follows the writing when given
    io::ImageToPng image_to_png;  // for glTF, which carries only PNG and JPEG; none: others are named
};

struct SaveResult {
    bool ok = false;
    std::string error;  // names the file and says why; the previous file is then unchanged
    std::vector<std::string> warnings;
    explicit operator bool() const { return ok; }
};

// "" when the path's extension names a model format; otherwise the message that load_model and
// save_model give for it, so that a command can refuse an output name before doing any work.
std::string unknown_format_error(const std::string &path);

// Writes the whole scene. The file is written to a temporary file in the same folder and
// renamed over `path` only when complete and on disk. An OBJ file gets its material library
// beside it, written the same way just before it ("scene.obj" and "scene.mtl").
// Textures go with the file (io/model/output_textures.h): .ac and .obj name each image by its
// path from the written file's folder, and images that the scene carries are written beside
// it first; .gltf and .glb carry their images in the buffer.
SaveResult save_model(const std::string &path, Scene &scene, const SaveOptions &options = {});

}  // namespace zel::host
