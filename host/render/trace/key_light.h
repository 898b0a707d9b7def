// Where a traced picture's key light stands: a sun high over the scene and to one side of the
// view, as a studio or outdoor renderer places it. Upright hair is then lit across its length
// whatever the eye's elevation, and flat ground seen from above reads as the brightest face of
// a shape rather than the darkest.
#pragma once

#include "render/camera.h"

namespace zel::render::trace {

// The direction towards the key light (unit, world space) for pictures seen through `camera`:
// the sun's azimuth follows the view, turned to the viewer's left, and its elevation is fixed
// against the world's up (y). Seen from below the ground, the sun stands below it too, so that
// the side in view is the lit one.
void key_light_direction(const Camera &camera, double out[3]);

}  // namespace zel::render::trace
