// The .ac reader and writer on their own: a text loaded into a scene as the model file's front
// door loads an .ac text, and a scene written as .ac text in memory.
#pragma once

#include "io/model/model_load.h"
#include "scene/scene.h"

#include <string>
#include <string_view>

namespace zel::host::test {

LoadResult load_ac_text(std::string_view text, const std::string &file_name, Scene &scene);
std::string ac_text(Scene &scene);

}  // namespace zel::host::test
