// A perspective camera fitted to a box: where the eye is, which way it looks, and how points
// land on the picture.
#pragma once

#include "render/draw_data.h"

#include <optional>
#include <string_view>

namespace zel::render {

// Where the eye sits around the scene: azimuth 0 looks at the front (eye on +Z), 90 from the
// right (+X); elevation 90 looks down from the top (+Y), -90 up from the bottom.
struct ViewAngles {
    double azimuth = 45;
    double elevation = 30;
};

// iso, front, back, left, right, top, bottom; nothing for another name.
std::optional<ViewAngles> view_named(std::string_view name);
// The names view_named knows, for usage texts.
const char *view_names();

struct Camera {
    double eye[3] = {0, 0, 1};
    double right[3] = {1, 0, 0};
    double up[3] = {0, 1, 0};
    double forward[3] = {0, 0, -1};  // unit, from the eye into the scene
    double focal = 1;                // pixels per unit at distance 1
    double centre_x = 0, centre_y = 0;
    double near = 1e-3;              // nearest distance along forward that is drawn
    int width = 1, height = 1;
};

// Where `p` lands on the picture, in pixels from the top left; false when it lies nearer than
// camera.near (behind the eye included).
bool project_point(const Camera &camera, Vec3f p, double &x, double &y);

// A camera that looks at the centre of `box` from `angles` and shows all of it in a picture of
// width x height pixels; zoom above 1 moves nearer. An empty box is shown as a unit box at 0.
Camera fit_camera(const Bounds &box, ViewAngles angles, int width, int height, double zoom = 1);

}  // namespace zel::render
