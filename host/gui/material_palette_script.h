// The Tcl side of the material palette, as procedures in ::host: material_palette.tcl beside
// this header, built into the program.
#pragma once

namespace zel::gui {

// Defines ::host::palette_build (makes the panel beside the view), ::host::palette_show (which
// the C++ side calls with the materials and the current index), ::host::palette_pick and
// ::host::palette_new_colour (the panel's actions) and ::host::palette_choose_colour (Tk's
// colour chooser; tests redefine it).
extern const char *const material_palette_script;

}  // namespace zel::gui
