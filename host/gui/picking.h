// Selection from the view, worked out on the CPU from the camera and the scene itself (a ray
// against the surfaces' triangles), whatever draws the pixels: the surface under a pixel, the
// surfaces a rectangle takes, and the box around the selection.
//
// Only polygon surfaces of objects that are shown and not locked can be picked, as only polygon
// surfaces can be selected. Points are in pixels from the picture's top left corner; the centre
// of pixel (i, j) is (i + 0.5, j + 0.5).
#pragma once

#include "render/camera.h"
#include "scene/scene.h"

#include <vector>

namespace zel::gui {

// From the eye through the point (x, y) of the picture; `direction` has unit length.
struct PickRay {
    double origin[3];
    double direction[3];
};
PickRay pixel_ray(const render::Camera &camera, double x, double y);

// The surface whose triangles the ray through (x, y) meets first beyond the near plane, or
// null when it meets none. Every triangle of every surface is tried.
host::Surface *pick_surface(host::Scene &scene, const render::Camera &camera, double x, double y);

// Equals pick_surface. Faster: a surface whose corners' box the ray misses (or meets only
// beyond the best hit so far) gets no triangles made and tried; what the window uses.
host::Surface *pick_surface_culled(host::Scene &scene, const render::Camera &camera, double x, double y);

// The surfaces that a rectangle with corners (x0, y0) and (x1, y1) takes: those with their
// centre (the mean of their corners) or any of their corners in front of the eye and inside
// the rectangle, edges included, hidden behind others or not. In scene order.
std::vector<host::Surface *> surfaces_in_rectangle(host::Scene &scene, const render::Camera &camera, double x0,
                                                   double y0, double x1, double y1);

// The box around the corners of the selected surfaces; empty when nothing is selected.
render::Bounds selection_bounds(host::Scene &scene);

}  // namespace zel::gui
