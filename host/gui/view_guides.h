// What tells the user where they are in the view: a grid on the ground (the plane y = 0) whose
// spacing follows the zoom in powers of ten of the scene's units, and the world axes through
// the origin (x red, y green, z blue). They are drawn behind the scene, where it leaves the
// background showing, so they never hide a model.
#pragma once

#include "render/camera.h"
#include "render/draw_data.h"
#include "render/image.h"

namespace zel::gui {

struct GroundGuides {
    render::DrawData lines;
    double step = 0;  // the spacing of the fine lines; every tenth line is a bold one
};

// The grid and the axes around the point of the ground below `target`, for a view whose pixels
// span `pixel_size` units at the depth of `target`: the fine lines some tens of pixels apart.
GroundGuides ground_guides(const double target[3], double pixel_size, int width, render::Colour background);

// Draws `guides` as `camera` sees them into the pixels of `picture` that still show
// `background` (within one step of a component).
void draw_behind(render::Image &picture, const render::DrawData &guides, const render::Camera &camera,
                 render::Colour background);

// "0.01", "1", "1000", "1e+06": the grid's spacing as the status bar shows it.
std::string step_text(double step);

}  // namespace zel::gui
