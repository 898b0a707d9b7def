// The scene's materials as the commands name, choose and list them: plain functions on the
// host's Scene, with no Tcl. host::material, host::materials, `zel grow --material`, `zel info`
// and the window's palette use these.
#pragma once

#include "scene/scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace zel::commands {

// What a reference to a material turned into: the material's index, and whether choosing it
// added it to the scene; or, when it names none, the reason with the scene's materials.
struct MaterialChoice {
    bool ok = false;
    uint32_t index = 0;
    bool added = false;
    std::string error;
};

// Finds the material that `reference` names, adding it when it is a new colour:
//   NAME              the first material of that name
//   #K                the K-th material, counting from 0
//   #RRGGBB, rgb R G B  a colour (hex digits; or three numbers from 0 to 1): the first material
//                     of that colour with the usual ambient, emission, specular, shininess and
//                     transparency, added at the end of the list (named colour_RRGGBB) if none
// A name is looked for first, so a file's material called "#3" is found by its name.
MaterialChoice find_material(host::Scene &scene, std::string_view reference);

// find_material, and the material found becomes the scene's current one.
MaterialChoice choose_material(host::Scene &scene, std::string_view reference);

// Makes the index-th material the current one; false when there is none such.
bool choose_material_index(host::Scene &scene, size_t index);

// The scene's current material; the default one while the scene has none.
const host::Material &current_material(const host::Scene &scene);

// The colour as "#rrggbb", each channel clamped to 0..1 and rounded to 0..255.
std::string colour_hex(const float rgb[3]);

// The materials for a message: `#0 "skin", #1 "grass"`, or "none".
std::string material_list_text(const host::Scene &scene);

// How many surfaces of the objects below the world use each material, by index.
std::vector<size_t> surfaces_per_material(host::Scene &scene);

}  // namespace zel::commands
