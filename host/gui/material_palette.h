// The window's material palette: a panel beside the view with the scene's materials as swatches
// and names, the current one marked, and "New colour..." (Tk's colour chooser). Picking a
// swatch or a new colour runs host::material, so the plug-in's next apply and next preview make
// their surfaces in it; a preview made before keeps the material it was made in.
#pragma once

#include "scene/scene.h"

#include <string>

namespace zel::gui {

class Window;

// Builds the panel; the main window must exist. False with a reason in `error`.
bool build_material_palette(Window &window, std::string &error);

// Shows the scene's materials and marks the current one; does nothing when neither changed.
void refresh_material_palette(Window &window);

// The status line's words for the current material: `material "grass"`.
std::string material_status_text(const host::Scene &scene);

}  // namespace zel::gui
