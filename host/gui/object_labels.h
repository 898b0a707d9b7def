// The Select menu's entries: one label per object, in the order of commands::objects_in_order,
// that tells objects apart by their place in the tree.
#pragma once

#include "scene/scene.h"

#include <string>
#include <vector>

namespace zel::gui {

// Each object's path of names from the top of the tree, joined by '/' ("farm/barn/door"); an
// object without a name is "(hair)" when it is the plug-in's hair and "(unnamed)" otherwise.
// Labels that are still alike get " (1)", " (2)", ... in scene order.
std::vector<std::string> object_labels(host::Scene &scene);

}  // namespace zel::gui
