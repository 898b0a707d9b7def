// The OBJ reader and writer on their own: a text loaded into a scene as the model file's front
// door loads an OBJ text (no material library read), and a scene written as OBJ text in memory.
#pragma once

#include "io/model/model_load.h"
#include "io/obj/obj_writer.h"
#include "scene/scene.h"

#include <string>
#include <string_view>

namespace zel::host::test {

LoadResult load_obj_text(std::string_view text, const std::string &file_name, Scene &scene);
std::string obj_text(Scene &scene, io::ObjLineForm lines = io::ObjLineForm::polylines);

}  // namespace zel::host::test
