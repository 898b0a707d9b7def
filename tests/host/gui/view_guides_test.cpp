// The ground grid and the axes: a spacing in powers of ten that follows the zoom, lines on the
// ground, and drawn only where the scene leaves the background showing.
#include "gui/view_guides.h"

#include "render/rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel::gui {
namespace {

const render::Colour background{0.16f, 0.18f, 0.21f};

TEST(ViewGuides, the_spacing_is_a_power_of_ten_with_four_to_forty_cells_across_the_view) {
    // Units a pixel spans, the view's width, the spacing.
    const double rows[][3] = {
        {0.05, 800, 10},   {0.0499, 800, 1}, {0.005, 800, 1}, {0.0005, 800, 0.1},
        {12.5, 800, 1000}, {1, 40, 10},      {1, 39, 1},
    };
    const double target[3] = {0, 0, 0};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r[0] << " units a pixel, " << r[1] << " pixels");
        const GroundGuides g = ground_guides(target, r[0], int(r[1]), background);
        EXPECT_NEAR(g.step, r[2], r[2] * 1e-9);
        const double cells = r[0] * r[1] / g.step;
        EXPECT_GE(cells, 4 - 1e-9);
        EXPECT_LT(cells, 40);
    }
    EXPECT_EQ(ground_guides(target, 0, 800, background).step, 0);
    EXPECT_EQ(ground_guides(target, std::nan(""), 800, background).step, 0);
    EXPECT_EQ(step_text(0.1), "0.1");
    EXPECT_EQ(step_text(1000), "1000");
}

TEST(ViewGuides, the_grid_lies_on_the_ground_around_the_point_below_the_target_and_the_axes_cross_at_the_origin) {
    const double target[3] = {123.4, 50, -77};
    const GroundGuides g = ground_guides(target, 0.01, 800, background);
    ASSERT_EQ(g.step, 1);
    ASSERT_FALSE(g.lines.strips.empty());
    size_t off_ground = 0;
    for (const render::LineStrip &s : g.lines.strips) {
        ASSERT_EQ(s.count, 2u);
        for (uint32_t k = 0; k < 2; ++k) off_ground += g.lines.line_points[s.first + k].y != 0;
    }
    EXPECT_EQ(off_ground, 1u);  // the top of the y axis
    // The grid's middle is on a bold line below the target: 120, -80.
    double nearest_x = 1e9;
    for (const render::Vec3f &p : g.lines.line_points)
        if (p.z == g.lines.line_points[0].z) nearest_x = std::min(nearest_x, std::fabs(p.x - 120.0));
    EXPECT_LT(nearest_x, 100);
}

TEST(ViewGuides, they_draw_only_where_the_background_shows) {
    // Looking down at the ground: the grid covers the whole picture; a patch of "model" in the
    // middle keeps its colour.
    render::Bounds b;
    b.add({-5, 0, -5});
    b.add({5, 0, 5});
    const render::Camera c = render::fit_camera(b, {0, 90}, 120, 90);
    render::Image picture(120, 90, render::to_rgb8(background));
    for (int y = 40; y < 50; ++y)
        for (int x = 50; x < 70; ++x) {
            uint8_t *p = &picture.rgb[(size_t(y) * 120 + size_t(x)) * 3];
            p[0] = 200, p[1] = 100, p[2] = 50;
        }
    const double target[3] = {0, 0, 0};
    const GroundGuides g = ground_guides(target, 10.0 / 120, 120, background);
    draw_behind(picture, g.lines, c, background);
    size_t model = 0, lines = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const render::Rgb8 p = picture.at(x, y);
            const bool inside = x >= 50 && x < 70 && y >= 40 && y < 50;
            if (inside) model += p == render::Rgb8{200, 100, 50};
            else lines += !(p == render::to_rgb8(background));
        }
    EXPECT_EQ(model, 200u);
    EXPECT_GT(lines, 500u);
}

}  // namespace
}  // namespace zel::gui
