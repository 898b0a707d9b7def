// A model text read by one format's parser and built into the scene: the step that every
// reader shares once its format is known (io/model_file.h picks the format by the file's name).
#pragma once

#include "io/model/plain_model.h"
#include "io/text/diagnostics.h"
#include "io/text/parallel_plan.h"
#include "io/text/work_meter.h"
#include "scene/scene.h"

#include <functional>
#include <string>
#include <vector>

namespace zel::host {

struct LoadResult {
    bool ok = false;
    std::string format;                 // "ac", "obj", "gltf" or "glb"; "" when unknown
    std::string error;                  // "FILE:LINE: what was expected", or "FILE: where: why"
    std::vector<std::string> warnings;  // located the same way
    std::vector<Object *> objects;      // the new top-level objects, in file order
    explicit operator bool() const { return ok; }
};

namespace io {

// One format's parser over the text at hand: fills the model, or says in `diag` why not.
using ModelParser = std::function<bool(PlainModel &model, Diagnostics &diag, const ParallelPlan &plan)>;

// How the format's messages name an object: by the line its text starts on, or, in glTF, by its
// index among the nodes.
enum class ObjectPlace { line, node };

// Parses, checks the model and builds it under scene.world() with its materials, as
// load_model says; images that the model carries go to scene.images, and objects with a
// texture name the folder of `file_name` (when `allow_files`) as where it starts. On error
// nothing is added. Running out of memory, or a placement beyond a float, is an error too.
void load_parsed(const ModelParser &parse, ObjectPlace place, const std::string &file_name, bool allow_files,
                 Scene &scene, WorkMeter *meter, LoadResult &result);

}  // namespace io
}  // namespace zel::host
