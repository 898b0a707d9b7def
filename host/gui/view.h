// The window's 3D view without the window: where the eye is (view_camera.h), the scene handed
// to the renderer (OpenGL, or the software rasteriser where there is none) only when it
// changed, and the picture.
#pragma once

#include "gui/view_camera.h"
#include "render/scene_draw.h"
#include "render/camera.h"
#include "render/image.h"
#include "render/renderer.h"
#include "render/textures/texture_set.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zel::gui {

class View {
public:
    void set_size(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Turns the eye around the scene by a drag of dx, dy pixels.
    void orbit(double dx, double dy) { eye_.orbit(dx, dy); }
    // Multiplies the zoom (above 1 nearer), kept within sensible bounds; towards the pixel
    // (x, y) when given, which then keeps what lies under it.
    void zoom(double factor) { eye_.zoom(factor); }
    void zoom_at(double factor, double x, double y) { eye_.zoom_at(factor, x, y, width_, height_); }
    // Moves the scene with a drag of dx, dy pixels.
    void pan(double dx, double dy) { eye_.pan(dx, dy, width_, height_); }
    // Looks from `angles` at the whole scene so that it fills most of the view.
    void set_angles(render::ViewAngles angles);
    // Looks from `angles` at the whole scene as `zel render` does, then zooms by `zoom`.
    void set_angles(render::ViewAngles angles, double zoom);
    render::ViewAngles angles() const { return eye_.angles(); }
    // The zoom from where `zel render` would stand (1).
    double zoom_factor() const { return eye_.zoom_factor(); }
    // Fits the view to the whole scene (filling most of it), or to `box`, from the angles it has.
    void fit_scene() {
        refit_ = true;
        refit_fill_ = true;
    }
    // How much of the view, from its middle to its nearest edge, a fitted scene fills.
    static constexpr double fill_share = 0.9;
    void fit(const render::Bounds &box);

    // While the view of a scene of more than moving_primitives() triangles and segments is
    // turned, zoomed or panned, frames draw that many of them, spread over all of the scene,
    // without smoothing the edges; the first frame after it stops draws everything. Smaller
    // scenes draw every frame whole.
    void set_moving(bool moving) { moving_ = moving && primitives_ > moving_primitives_; }
    bool moving() const { return moving_; }
    bool draws_moving_frames() const { return primitives_ > moving_primitives_; }
    size_t moving_primitives() const { return moving_primitives_; }
    void set_moving_primitives(size_t n) { moving_primitives_ = n; }
    // What draws the view ("OpenGL: llvmpipe (...)" or "software rasteriser"); empty before the
    // first paint.
    std::string renderer_name() const { return renderer_ ? renderer_->name() : std::string(); }
    // Scenes larger than this are drawn with one sample a pixel even when still.
    static constexpr size_t still_smooth_primitives = 500000;

    // The scene changed: the next paint rebuilds the draw data. The view keeps its zoom.
    void scene_changed() { scene_dirty_ = true; }
    // Whether the next paint rebuilds the draw data.
    bool rebuild_pending() const { return scene_dirty_; }
    // Another model is shown: its textures are looked for beside `path`.
    void set_model_path(const std::string &path);

    // The camera of the view as it is drawn now; for picking.
    render::Camera camera(host::Scene &scene);

    // Draws the scene in the window's style: everything in its material's colour, the selection
    // tinted and outlined, and the realtime preview (set_preview) lightened.
    const render::Image &paint(host::Scene &scene);
    const render::Image &image() const { return image_; }
    // The same view at another size, in the window's style.
    render::Image paint_at(host::Scene &scene, int width, int height);
    // The same view at another size in the scene's own colours, as `zel render` draws it: for
    // File > Render Picture.
    render::Image picture(host::Scene &scene, int width, int height);

    // What the view said on standard error since the last call (textures it cannot read, the
    // renderer's fallback), for the window to show too.
    std::vector<std::string> take_said() { return std::exchange(said_, {}); }

    // Why the scene, or the last frame, could not be drawn (too large, out of memory); empty
    // when it was. The view then shows the background, or no new frame (paint gives an empty
    // image), and the scene is as it was.
    const std::string &problem() const { return problem_.empty() ? frame_problem_ : problem_; }

    // The ground grid and the world axes behind the scene (view_guides.h), and the spacing of
    // the grid's fine lines as last drawn (0 when they are off).
    void set_guides(bool on) { guides_ = on; }
    bool guides() const { return guides_; }
    double grid_step() const { return grid_step_; }

    // The object that is the realtime preview (null for none): drawn lighter than applied hair.
    void set_preview(const host::Object *preview) {
        if (preview != style_.preview) scene_dirty_ = true;
        style_.preview = preview;
    }

    const render::SceneDrawStyle &style() const { return style_; }
    const render::RenderOptions &render_options() const { return options_; }

private:
    void refresh(host::Scene &scene);
    void cannot_draw(const std::string &why);
    void say(const std::string &line);
    render::Camera camera_at(host::Scene &scene, int width, int height);

    int width_ = 800, height_ = 600;
    ViewCamera eye_;
    bool refit_ = true;       // fit to the scene at the next paint,
    bool refit_fill_ = true;  // then zoom until it fills the view,
    double refit_zoom_ = 1;   // and by this
    bool scene_dirty_ = true;
    render::SceneDrawStyle style_{.show_selection = true, .selection_share = 0.3f, .vary_strands = true};
    render::RenderOptions options_{};
    bool moving_ = false;
    size_t moving_primitives_ = 300000;
    size_t primitives_ = 0;  // triangles and segments of the scene
    std::string model_path_;
    std::unique_ptr<render::TextureSet> textures_;
    std::unique_ptr<render::Renderer> renderer_;  // made on the first paint
    render::Bounds bounds_;
    render::Image image_;
    std::string problem_;        // the scene's draw data could not be made or handed over
    std::string frame_problem_;  // the last frame could not be drawn
    std::vector<std::string> said_;
    std::vector<render::Vec3f> fill_points_;  // a spread of the scene's points, to fill the view with
    bool guides_ = true;
    double grid_step_ = 0;
};

}  // namespace zel::gui
