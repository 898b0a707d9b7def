#include "gui/view.h"

#include "gui/view_guides.h"
#include "render/draw_sizes.h"
#include "render/rasteriser.h"
#include "render/scene_picture.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <new>

namespace zel::gui {

namespace {

// Enough points of a scene to find how far it reaches on the picture.
constexpr size_t fill_samples = 50000;

// At most `most` of the points that draw, spread evenly over all of them.
std::vector<render::Vec3f> sample_points(const render::DrawData &data, size_t most) {
    const size_t total = data.vertices.size() + data.line_points.size();
    const size_t step = std::max<size_t>(1, (total + most - 1) / most);
    std::vector<render::Vec3f> out;
    out.reserve(std::min(total, most));
    for (size_t i = 0; i < data.vertices.size(); i += step) out.push_back(data.vertices[i].p);
    for (size_t i = 0; i < data.line_points.size(); i += step) out.push_back(data.line_points[i]);
    return out;
}

}  // namespace

void View::set_size(int width, int height) {
    width_ = std::clamp(width, 1, 8192);
    height_ = std::clamp(height, 1, 8192);
}

void View::set_angles(render::ViewAngles angles) {
    eye_.set_angles(angles);
    refit_ = true;
    refit_fill_ = true;
    refit_zoom_ = 1;
}

void View::set_angles(render::ViewAngles angles, double zoom) {
    eye_.set_angles(angles);
    refit_ = true;
    refit_fill_ = false;
    refit_zoom_ = zoom;
}

void View::fit(const render::Bounds &box) {
    eye_.fit(box);
    refit_ = false;
    refit_fill_ = true;
    refit_zoom_ = 1;
}

void View::set_model_path(const std::string &path) {
    model_path_ = path;
    textures_.reset();
    scene_dirty_ = true;
}

void View::refresh(host::Scene &scene) {
    if (!renderer_) {
        renderer_ = std::make_unique<render::Renderer>();
        if (!renderer_->fallback_notice().empty()) say(renderer_->fallback_notice());
    }
    if (scene_dirty_) {
        scene_dirty_ = false;
        if (!textures_) textures_ = std::make_unique<render::TextureSet>(model_path_);
        problem_.clear();
        try {
            render::DrawData data;
            render::scene_draw_data(scene, style_, data, textures_.get());
            for (const std::string &w : textures_->take_warnings()) say("zel gui: " + w);
            bounds_ = render::bounds_of(data);
            fill_points_ = sample_points(data, fill_samples);
            primitives_ = data.triangle_count();
            for (const render::LineStrip &strip : data.strips)
                primitives_ += strip.count > 1 ? strip.count - (strip.closed && strip.count > 2 ? 0 : 1) : 0;
            const bool had_notice = !renderer_->fallback_notice().empty();
            // The software rasteriser, should it have to draw, makes the data again from the
            // scene as it is then (it is drawn from the same scene: a change comes back here).
            renderer_->set_scene(std::move(data), [this, &scene](render::DrawData &out) {
                render::scene_draw_data(scene, style_, out, textures_.get());
            });
            if (!had_notice && !renderer_->fallback_notice().empty()) say(renderer_->fallback_notice());
        } catch (const render::TooLargeToDraw &e) {
            cannot_draw(e.what());
        } catch (const std::bad_alloc &) {
            cannot_draw(render::no_memory_to_draw);
        }
    }
    if (refit_ || !eye_.fitted()) {
        eye_.fit(bounds_);
        if (refit_fill_) eye_.fill(fill_points_, width_, height_, fill_share);
        eye_.zoom(refit_zoom_);
        refit_zoom_ = 1;
        refit_ = false;
    }
}

void View::say(const std::string &line) {
    std::cerr << line << "\n";
    said_.push_back(line);
}

void View::cannot_draw(const std::string &why) {
    // What was built so far is gone; the renderer lets go of the last scene too, so that the
    // memory is there for saving. The scene itself is untouched.
    problem_ = "Cannot draw the scene: " + why + ". The scene is kept: it can be saved, and "
               "hiding or deleting objects makes it smaller.";
    primitives_ = 0;
    fill_points_.clear();
    try {
        renderer_->set_scene({});
    } catch (const std::bad_alloc &) {
    }
}

render::Camera View::camera_at(host::Scene &scene, int width, int height) {
    refresh(scene);
    return eye_.camera(width, height, bounds_);
}

render::Camera View::camera(host::Scene &scene) {
    // What the user sees: the box of the scene as last drawn, whose draw data need not be
    // rebuilt for it (after a change of the selection, say).
    if (refit_ || !eye_.fitted() || !renderer_) refresh(scene);
    return eye_.camera(width_, height_, bounds_);
}

const render::Image &View::paint(host::Scene &scene) {
    // The returned reference is to the member, so the next paint overwrites the picture it shows.
    image_ = paint_at(scene, width_, height_);
    return image_;
}

render::Image View::paint_at(host::Scene &scene, int width, int height) {
    const render::Camera camera = camera_at(scene, width, height);
    render::RenderOptions options = options_;
    if (moving_) {
        options.samples = 1;
        options.max_primitives = moving_primitives_;
    } else if (primitives_ > still_smooth_primitives) {
        options.samples = 1;  // smooth edges would cost a large scene three times its frame
    }
    try {
        if (!problem_.empty()) return render::Image(width, height, render::to_rgb8(options.background));
        render::Image out = renderer_->draw(camera, options);
        frame_problem_.clear();
        grid_step_ = 0;
        if (guides_) {
            double target[3];
            eye_.target(target);
            const GroundGuides g = ground_guides(target, eye_.pixel_size(camera), width, options.background);
            draw_behind(out, g.lines, camera, options.background);
            grid_step_ = g.step;
        }
        return out;
    } catch (const std::bad_alloc &) {
        // The picture or the renderer's working memory: this frame is not drawn (the next one
        // tries again), the scene stays.
        frame_problem_ = "Cannot draw the view: there is not enough memory for its picture. The scene is kept.";
        return render::Image();
    }
}

render::Image View::picture(host::Scene &scene, int width, int height) {
    const render::Camera camera = camera_at(scene, width, height);
    if (!textures_) textures_ = std::make_unique<render::TextureSet>(model_path_);
    std::vector<std::string> notes;
    render::Image out = render::scene_picture(scene, camera, *textures_, notes);
    for (const std::string &note : notes) say("zel gui: " + note);
    return out;
}

}  // namespace zel::gui
