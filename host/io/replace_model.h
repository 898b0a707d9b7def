// A model file read into a scene in place of everything the scene held: the window's Open.
#pragma once

#include "io/model_file.h"

namespace zel::host {

// Reads `path` and, when it reads, makes it the whole scene: the old objects (those that only
// the redo history holds as well), their materials and the undo history go. On error the scene
// is left as it was. The file is read once, next to the old scene.
LoadResult replace_model(const std::string &path, Scene &scene);

}  // namespace zel::host
