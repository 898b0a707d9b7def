#include "gui/view_guides.h"

#include "render/rasteriser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zel::gui {

namespace {

// Lines on each side of the middle: fine ones, and bold ones ten fine steps apart.
constexpr int fine_lines = 40, bold_lines = 40;

render::Colour mix(render::Colour a, render::Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void add_segment(render::DrawData &d, render::Colour c, render::Vec3f a, render::Vec3f b) {
    d.begin_strip(c);
    d.add_point(a);
    d.add_point(b);
}

}  // namespace

GroundGuides ground_guides(const double target[3], double pixel_size, int width, render::Colour background) {
    GroundGuides out;
    if (!(pixel_size > 0) || !std::isfinite(pixel_size)) return out;
    // Between 4 and 40 fine cells across the view.
    const double across = pixel_size * std::max(width, 1);
    const double step = std::pow(10.0, std::floor(std::log10(across / 4)));
    if (!(step > 0) || !std::isfinite(step)) return out;
    out.step = step;
    const double bold = step * 10;
    // The middle of the grid: below the target, on a bold line, so that the lines stay put
    // while the view moves.
    const double mx = std::round(target[0] / bold) * bold, mz = std::round(target[2] / bold) * bold;
    const render::Colour fine = mix(background, {0.55f, 0.6f, 0.68f}, 0.16f);
    const render::Colour strong = mix(background, {0.6f, 0.65f, 0.72f}, 0.34f);
    const double fine_reach = fine_lines * step, bold_reach = bold_lines * bold;
    // A line fades with its distance from the middle, so that the grid has no hard edge.
    const auto faded = [&](render::Colour c, double offset, double reach) {
        const double t = std::fabs(offset) / reach;
        return mix(c, background, float(t * t));
    };
    for (int k = -fine_lines; k <= fine_lines; ++k) {
        if (k % 10 == 0) continue;  // a bold line is there
        const double o = k * step;
        const render::Colour c = faded(fine, o, fine_reach);
        add_segment(out.lines, c, {float(mx + o), 0, float(mz - fine_reach)}, {float(mx + o), 0, float(mz + fine_reach)});
        add_segment(out.lines, c, {float(mx - fine_reach), 0, float(mz + o)}, {float(mx + fine_reach), 0, float(mz + o)});
    }
    for (int k = -bold_lines; k <= bold_lines; ++k) {
        const double o = k * bold;
        const double x = mx + o, z = mz + o;
        const render::Colour c = faded(strong, o, bold_reach);
        // The lines through the origin are the axes, drawn below.
        if (std::fabs(x) > step * 1e-3)
            add_segment(out.lines, c, {float(x), 0, float(mz - bold_reach)}, {float(x), 0, float(mz + bold_reach)});
        if (std::fabs(z) > step * 1e-3)
            add_segment(out.lines, c, {float(mx - bold_reach), 0, float(z)}, {float(mx + bold_reach), 0, float(z)});
    }
    const float reach = float(std::max(bold_reach + std::fabs(mx) + std::fabs(mz), 1.0));
    add_segment(out.lines, {0.78f, 0.3f, 0.3f}, {-reach, 0, 0}, {reach, 0, 0});
    add_segment(out.lines, {0.32f, 0.48f, 0.85f}, {0, 0, -reach}, {0, 0, reach});
    // Up: a few fine cells above the origin, enough to tell which way is up.
    add_segment(out.lines, {0.38f, 0.7f, 0.36f}, {0, 0, 0}, {0, float(step * 3), 0});
    return out;
}

void draw_behind(render::Image &picture, const render::DrawData &guides, const render::Camera &camera,
                 render::Colour background) {
    if (guides.strips.empty() || picture.width != camera.width || picture.height != camera.height) return;
    render::RenderOptions flat;
    flat.background = background;
    flat.ambient = 1;  // the guides in their own colours, whatever way they run
    flat.samples = 1;
    const render::Image drawn = render::render(guides, camera, flat);
    const render::Rgb8 bg = render::to_rgb8(background);
    const auto near_bg = [](uint8_t v, uint8_t b) { return std::abs(int(v) - int(b)) <= 1; };
    for (size_t i = 0; i + 2 < picture.rgb.size() && i + 2 < drawn.rgb.size(); i += 3) {
        uint8_t *p = &picture.rgb[i];
        if (near_bg(p[0], bg.r) && near_bg(p[1], bg.g) && near_bg(p[2], bg.b)) {
            p[0] = drawn.rgb[i];
            p[1] = drawn.rgb[i + 1];
            p[2] = drawn.rgb[i + 2];
        }
    }
}

std::string step_text(double step) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", step);
    return text;
}

}  // namespace zel::gui
