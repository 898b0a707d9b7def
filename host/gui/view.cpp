#include "gui/view.h"

#include <algorithm>
#include <cmath>

namespace zel::gui {

void View::set_size(int width, int height) {
    width_ = std::clamp(width, 1, 8192);
    height_ = std::clamp(height, 1, 8192);
}

void View::orbit(double dx, double dy) {
    // Half a degree per pixel; the elevation stops at the poles.
    angles_.azimuth = std::fmod(angles_.azimuth - dx * 0.5, 360.0);
    angles_.elevation = std::clamp(angles_.elevation + dy * 0.5, -90.0, 90.0);
}

void View::zoom(double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    zoom_ = std::clamp(zoom_ * factor, 0.05, 1000.0);
}

void View::set_angles(render::ViewAngles angles, double zoom) {
    angles_ = angles;
    zoom_ = 1;
    this->zoom(zoom);
}

void View::refresh(host::Scene &scene) {
    if (!scene_dirty_) return;
    // Hair stands out in a colour of its own until the user chooses the material it is made in.
    style_.show_hair = !scene.material_chosen;
    render::scene_draw_data(scene, style_, data_);
    bounds_ = render::bounds_of(data_);
    scene_dirty_ = false;
}

const render::Image &View::paint(host::Scene &scene) {
    image_ = paint_at(scene, width_, height_);
    return image_;
}

render::Image View::paint_at(host::Scene &scene, int width, int height) {
    refresh(scene);
    const render::Camera camera = render::fit_camera(bounds_, angles_, width, height, zoom_);
    return render::render(data_, camera, options_);
}

}  // namespace zel::gui
