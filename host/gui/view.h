// The window's 3D view without the window: where the eye is (orbit and zoom around the
// scene's box), the scene's draw data (rebuilt only when the scene changed) and the picture.
#pragma once

#include "render/scene_draw.h"
#include "render/camera.h"
#include "render/image.h"
#include "render/rasteriser.h"

namespace zel::gui {

class View {
public:
    void set_size(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Turns the eye around the scene by a drag of dx, dy pixels.
    void orbit(double dx, double dy);
    // Multiplies the zoom (above 1 nearer), kept within sensible bounds.
    void zoom(double factor);
    void set_angles(render::ViewAngles angles, double zoom = 1);
    render::ViewAngles angles() const { return angles_; }

    // The scene changed: the next paint rebuilds the draw data.
    void scene_changed() { scene_dirty_ = true; }

    // Draws the scene in the window's style: selection in its colour, and hair in its own until
    // a material is chosen for it.
    const render::Image &paint(host::Scene &scene);
    const render::Image &image() const { return image_; }
    // The same view at another size, for File > Render picture.
    render::Image paint_at(host::Scene &scene, int width, int height);

    const render::SceneDrawStyle &style() const { return style_; }
    const render::RenderOptions &render_options() const { return options_; }

private:
    void refresh(host::Scene &scene);

    int width_ = 800, height_ = 600;
    render::ViewAngles angles_{};
    double zoom_ = 1;
    bool scene_dirty_ = true;
    render::SceneDrawStyle style_{true, true};
    render::RenderOptions options_{};
    render::DrawData data_;
    render::Bounds bounds_;
    render::Image image_;
};

}  // namespace zel::gui
