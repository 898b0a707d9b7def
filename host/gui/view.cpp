#include "gui/view.h"

#include "render/scene_picture.h"

#include <algorithm>

namespace zel::gui {

void View::set_size(int width, int height) {
    width_ = std::clamp(width, 1, 8192);
    height_ = std::clamp(height, 1, 8192);
}

void View::set_angles(render::ViewAngles angles, double zoom) {
    eye_.set_angles(angles);
    refit_ = true;
    refit_zoom_ = zoom;
}

void View::fit(const render::Bounds &box) {
    eye_.fit(box);
    refit_ = false;
    refit_zoom_ = 1;
}

void View::refresh(host::Scene &scene) {
    if (scene_dirty_) {
        // Hair stands out in a colour of its own until the user chooses the material it is made in.
        style_.show_hair = !scene.material_chosen;
        render::scene_draw_data(scene, style_, data_);
        bounds_ = render::bounds_of(data_);
        scene_dirty_ = false;
    }
    if (refit_ || !eye_.fitted()) {
        eye_.fit(bounds_);
        eye_.zoom(refit_zoom_);
        refit_zoom_ = 1;
        refit_ = false;
    }
}

render::Camera View::camera_at(host::Scene &scene, int width, int height) {
    refresh(scene);
    return eye_.camera(width, height, bounds_);
}

render::Camera View::camera(host::Scene &scene) { return camera_at(scene, width_, height_); }

const render::Image &View::paint(host::Scene &scene) {
    image_ = paint_at(scene, width_, height_);
    return image_;
}

render::Image View::paint_at(host::Scene &scene, int width, int height) {
    const render::Camera camera = camera_at(scene, width, height);
    return render::render(data_, camera, options_);
}

render::Image View::picture(host::Scene &scene, int width, int height) {
    return render::scene_picture(scene, camera_at(scene, width, height));
}

}  // namespace zel::gui
