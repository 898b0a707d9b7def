// Line hair large enough to be drawn by several OpenGL contexts at once: every picture equals
// the one a single context draws, after turns of the camera and a change of the scene, as the
// window draws them (still frames, and thinned frames while the view moves).
#include "render/camera.h"
#include "render/gl/gl_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <utility>

namespace zel::render {
namespace {

void add_square(DrawData &d, float z, Colour c) {
    const uint32_t base = uint32_t(d.vertices.size());
    for (const auto &[x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
        d.vertices.push_back({{x, y, z}, {0, 0, 1}, 0, 0, to_rgba8(c)});
    d.add_triangle(base, base + 1, base + 2);
    d.add_triangle(base, base + 2, base + 3);
}

// About 70,000 strands of three segments rooted on the half x < 0 of the square from -1 to 1,
// leaning by `lean` in directions that cross them (with depths as close as hair has them):
// more segments than the renderer hands to one context.
DrawData line_field(float lean) {
    DrawData d;
    add_square(d, 0, {0.5f, 0.4f, 0.3f});
    constexpr int side = 265;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> turn(0, 6.2831853f);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const float x = -1 + float(i) / (side - 1), y = -1 + 2.0f * float(j) / (side - 1);
            const float h = 0.3f + 0.2f * std::sin(7.0f * x) * std::cos(5.0f * y), a = turn(random);
            d.begin_strip({0.4f + 0.3f * x * x, 0.8f, 0.5f + 0.4f * y});
            for (int k = 0; k < 4; ++k) {
                const float t = float(k) / 3;
                d.add_point({x + lean * t * t * h * std::cos(a), y + lean * t * t * h * std::sin(a), t * h});
            }
        }
    return d;
}

int differing_pixels(const Image &a, const Image &b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return n;
}

Image draw(GlRenderer &gl, const DrawData &scene, ViewAngles angles, const RenderOptions &options, int width,
           int height) {
    Image out;
    std::string error;
    EXPECT_TRUE(gl.draw(fit_camera(bounds_of(scene), angles, width, height), options, out, error)) << error;
    return out;
}

TEST(GlContexts, every_picture_equals_one_contexts_after_turns_and_a_new_scene) {
    const DrawData first = line_field(0.4f), second = line_field(-0.6f);
    std::string error;
    std::unique_ptr<GlRenderer> one = GlRenderer::create(error, 1);
    ASSERT_TRUE(one) << error;
    RenderOptions still, moving;
    moving.samples = 1;
    moving.max_primitives = 150000;
    struct Step {
        const DrawData *scene;
        ViewAngles angles;
        const RenderOptions *options;
        int width = 200, height = 150;
    };
    // A still frame, a drag drawn thinned, the still frame after it; then another model; then
    // a picture so large that the framebuffers of only some of the contexts fit the memory
    // they may take (the others stay idle), and a small one again.
    const Step steps[] = {
        {&first, {45, 30}, &still},   {&first, {60, 35}, &moving},
        {&first, {75, 40}, &moving},  {&first, {75, 40}, &still},
        {&first, {120, 10}, &still},  {&second, {120, 10}, &still},
        {&second, {200, 60}, &still}, {&second, {210, 50}, &still, 2000, 1800},
        {&second, {220, 40}, &still},
    };
    for (int threads : {2, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " contexts");
        std::unique_ptr<GlRenderer> many = GlRenderer::create(error, threads);
        ASSERT_TRUE(many) << error;
        ASSERT_EQ(many->threads(), threads);
        const DrawData *shown = nullptr;
        for (const Step &s : steps) {
            SCOPED_TRACE(testing::Message()
                         << "azimuth " << s.angles.azimuth << (s.options == &moving ? ", moving" : ""));
            if (s.scene != shown) {
                ASSERT_TRUE(many->set_scene(*s.scene, error)) << error;
                ASSERT_TRUE(one->set_scene(*s.scene, error)) << error;
                shown = s.scene;
            }
            EXPECT_EQ(differing_pixels(draw(*many, *s.scene, s.angles, *s.options, s.width, s.height),
                                       draw(*one, *s.scene, s.angles, *s.options, s.width, s.height)),
                      0);
        }
    }
}

}  // namespace
}  // namespace zel::render
