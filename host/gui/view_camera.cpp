#include "gui/view_camera.h"

#include <algorithm>
#include <cmath>

namespace zel::gui {

namespace {

double component(const render::Vec3f &p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }

}  // namespace

void ViewCamera::fit(const render::Bounds &box) {
    box_ = box;
    fitted_ = true;
    zoom_ = 1;
    offset_[0] = offset_[1] = offset_[2] = 0;
}

void ViewCamera::orbit(double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    angles_.azimuth = std::fmod(angles_.azimuth - dx * 0.5, 360.0);
    angles_.elevation = std::clamp(angles_.elevation + dy * 0.5, -90.0, 90.0);
}

void ViewCamera::zoom(double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    zoom_ = std::clamp(zoom_ * factor, 0.05, 1000.0);
}

void ViewCamera::target(double out[3]) const {
    for (int i = 0; i < 3; ++i)
        out[i] = (box_.empty ? 0 : (component(box_.min, i) + component(box_.max, i)) / 2) + offset_[i];
}

double ViewCamera::pixel_size(const render::Camera &c) const {
    double t[3];
    target(t);
    double to_centre = 0;
    for (int i = 0; i < 3; ++i) to_centre += (t[i] - c.eye[i]) * c.forward[i];
    return to_centre / c.focal;
}

void ViewCamera::pan(double dx, double dy, int width, int height) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    const render::Camera c = camera(width, height, box_);
    const double unit = pixel_size(c);
    for (int i = 0; i < 3; ++i) offset_[i] -= (dx * c.right[i] - dy * c.up[i]) * unit;
}

void ViewCamera::zoom_at(double factor, double x, double y, int width, int height) {
    if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(x) || !std::isfinite(y)) return;
    const render::Camera c = camera(width, height, box_);
    const double unit = pixel_size(c), before = zoom_;
    zoom(factor);
    // The eye comes nearer by the zoom's ratio; the point looked at moves towards the cursor by
    // the share of the way that keeps the cursor's point in place.
    const double share = 1 - before / zoom_;
    const double px = x - c.centre_x, py = y - c.centre_y;
    for (int i = 0; i < 3; ++i) offset_[i] += (px * c.right[i] - py * c.up[i]) * unit * share;
}

void ViewCamera::fill(const std::vector<render::Vec3f> &points, int width, int height, double share) {
    if (points.empty() || !(share > 0)) return;
    // Perspective makes the reach grow faster than the zoom, so a few rounds close in on it.
    for (int round = 0; round < 4; ++round) {
        const render::Camera c = camera(width, height, box_);
        double reach = 0;
        bool behind = false;
        for (const render::Vec3f &p : points) {
            double x = 0, y = 0;
            if (!render::project_point(c, p, x, y)) {
                behind = true;
                break;
            }
            reach = std::max({reach, std::fabs(x - c.centre_x) / (width / 2.0), std::fabs(y - c.centre_y) / (height / 2.0)});
        }
        if (behind) {
            zoom(0.7);
            continue;
        }
        if (!(reach > 1e-9) || std::fabs(reach - share) < share * 0.01) return;
        zoom(share / reach);
    }
}

void ViewCamera::set_angles(render::ViewAngles angles, double zoom) {
    angles_ = angles;
    zoom_ = 1;
    offset_[0] = offset_[1] = offset_[2] = 0;
    this->zoom(zoom);
}

render::Camera ViewCamera::camera(int width, int height, const render::Bounds &scene) const {
    render::Camera c = render::fit_camera(box_, angles_, width, height, zoom_);
    for (int i = 0; i < 3; ++i) c.eye[i] += offset_[i];
    if (scene.empty) return c;

    // The nearest corner of the scene's box in front of the eye; when the eye is inside the
    // box, a small share of the fitted distance.
    double nearest = HUGE_VAL, farthest = 0;
    for (int k = 0; k < 8; ++k) {
        const double p[3] = {(k & 1) ? scene.max.x : scene.min.x, (k & 2) ? scene.max.y : scene.min.y,
                             (k & 4) ? scene.max.z : scene.min.z};
        double depth = 0;
        for (int i = 0; i < 3; ++i) depth += (p[i] - c.eye[i]) * c.forward[i];
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    }
    if (nearest < c.near) {
        // Keep the depth range within what a depth buffer resolves: 1 to 100000.
        const double floor = std::max(farthest * 1e-5, 1e-9);
        c.near = std::max(nearest * 0.9, floor);
    }
    return c;
}

}  // namespace zel::gui
