#include "render/trace/key_light.h"

#include <cmath>

namespace zel::render::trace {

namespace {
constexpr double pi = 3.14159265358979323846;
// The sun: this many degrees to the viewer's left of the way back to the eye, this high.
constexpr double turn = 45, elevation = 50;
}  // namespace

void key_light_direction(const Camera &c, double out[3]) {
    // Towards the eye along the ground: the picture's right turned a quarter about the up axis
    // (right x up), which holds for views straight down or up, where the view has no azimuth.
    double back[3] = {-c.right[2], 0, c.right[0]};
    double len = std::sqrt(back[0] * back[0] + back[2] * back[2]);
    if (!(len > 1e-9)) back[0] = 0, back[2] = 1, len = 1;
    const double left[3] = {-back[2] / len, 0, back[0] / len};  // back x up: the viewer's left
    const double t = turn * pi / 180, el = elevation * pi / 180;
    const double side = c.forward[1] > 0 ? -1 : 1;  // eye below the ground: the sun below it too
    for (int i = 0; i < 3; ++i)
        out[i] = std::cos(el) * (std::cos(t) * back[i] / len + std::sin(t) * left[i]);
    out[1] = side * std::sin(el);
}

}  // namespace zel::render::trace
