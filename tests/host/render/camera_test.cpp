// The camera: named views look from the side they name, and a fitted camera shows the whole box.
#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel::render {
namespace {

// Picture position in pixels, with y growing downwards, and the distance along the camera's
// forward axis.
struct Projected {
    double x, y, depth;
};

// Takes the point's offset from the eye along the camera's three axes and divides by depth. With
// focal 200, a point 1 along right and 4 along forward lands 200 * 1 / 4 = 50 pixels right of the
// centre. Nothing is clipped: depth must not be zero, and a point behind the eye comes out
// mirrored.
Projected project(const Camera &c, Vec3f p) {
    const double d[3] = {p.x - c.eye[0], p.y - c.eye[1], p.z - c.eye[2]};
    auto dot = [&](const double *a) { return d[0] * a[0] + d[1] * a[1] + d[2] * a[2]; };
    const double z = dot(c.forward);
    return {c.centre_x + c.focal * dot(c.right) / z, c.centre_y - c.focal * dot(c.up) / z, z};
}

// Centred on the origin, which the zoom test relies on when it measures the eye's distance from
// there.
const Bounds unit_box = [] {
    Bounds b;
    b.add({-1, -1, -1});
    b.add({1, 1, 1});
    return b;
}();

TEST(Camera, named_views_put_each_axis_where_that_view_shows_it) {
    // For each view: where +X, +Y and +Z land relative to the picture's centre
    // (sign of screen x: +1 right, -1 left, 0 centre; sign of screen y: +1 down) and which
    // axis points at the eye.
    struct Row {
        const char *view;
        // In the "right" view the eye is on the +X side, so +X lands on the centre (0), +Y goes up
        // (-1) and +Z goes left (-1).
        int x_of_plus_x, y_of_plus_y, x_of_plus_z, y_of_plus_z;
    };
    const Row rows[] = {
        {"front", +1, -1, 0, 0},  {"back", -1, -1, 0, 0},  {"right", 0, -1, -1, 0},
        {"left", 0, -1, +1, 0},   {"top", +1, 0, 0, +1},   {"bottom", +1, 0, 0, -1},
    };
    // Sines and cosines of right angles are not exactly zero in floating point, so offsets under a
    // millionth of a pixel count as centred.
    auto sign = [](double v) { return std::fabs(v) < 1e-6 ? 0 : (v > 0 ? 1 : -1); };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.view);
        const auto angles = view_named(r.view);
        ASSERT_TRUE(angles);
        const Camera c = fit_camera(unit_box, *angles, 200, 100);
        const Projected px = project(c, {1, 0, 0}), py = project(c, {0, 1, 0}), pz = project(c, {0, 0, 1});
        EXPECT_EQ(sign(px.x - c.centre_x), r.x_of_plus_x);
        // In the top and bottom views +Y runs along the line of sight, so its row holds 0 and the
        // check is left out.
        if (r.y_of_plus_y != 0) {
            EXPECT_EQ(sign(py.y - c.centre_y), r.y_of_plus_y);
        }
        EXPECT_EQ(sign(pz.x - c.centre_x), r.x_of_plus_z);
        EXPECT_EQ(sign(pz.y - c.centre_y), r.y_of_plus_z);
    }
}

// Names must match exactly: "ISO" fails on its case and "front " on its trailing space.
TEST(Camera, unknown_view_names_are_refused) {
    for (const char *name : {"", "ISO", "side", "front "}) EXPECT_FALSE(view_named(name)) << name;
    EXPECT_TRUE(view_named("iso"));
}

TEST(Camera, fitted_camera_keeps_every_corner_of_the_box_in_the_picture) {
    struct Row {
        double azimuth, elevation;
        int width, height;
        Vec3f min, max;
    };
    const Row rows[] = {
        {45, 30, 640, 480, {-1, -1, -1}, {1, 1, 1}},
        {0, 0, 100, 400, {0, 0, 0}, {10, 1, 1}},        // tall picture, long box
        {200, -60, 400, 100, {5, 5, 5}, {5.001f, 9, 5}},  // off the origin, thin
        {0, 90, 300, 300, {-1000, 0, -1}, {1000, 0, 1}},  // flat box seen from the top
        {33, 89.9, 50, 50, {1e-4f, 1e-4f, 1e-4f}, {2e-4f, 2e-4f, 2e-4f}},
    };
    for (const Row &r : rows) {
        Bounds b;
        b.add(r.min);
        b.add(r.max);
        const Camera c = fit_camera(b, {r.azimuth, r.elevation}, r.width, r.height);
        // Each bit of i picks min or max on one axis: i = 5 is max x, min y, max z. Eight corners
        // are enough, because a box wholly in front of the eye projects inside the outline of its
        // corners.
        for (int i = 0; i < 8; ++i) {
            const Vec3f p = {(i & 1) ? r.max.x : r.min.x, (i & 2) ? r.max.y : r.min.y, (i & 4) ? r.max.z : r.min.z};
            const Projected s = project(c, p);
            SCOPED_TRACE(testing::Message() << "az " << r.azimuth << " el " << r.elevation << " corner " << i);
            // Matters for the checks below too: a corner behind the eye would be mirrored and
            // could still land inside the picture.
            EXPECT_GT(s.depth, c.near);
            EXPECT_GE(s.x, 0);
            // Positions are continuous, so the far edge is width itself, not width - 1.
            EXPECT_LE(s.x, r.width);
            EXPECT_GE(s.y, 0);
            EXPECT_LE(s.y, r.height);
        }
    }
}

TEST(Camera, zoom_brings_the_eye_nearer_and_an_empty_box_still_gives_a_camera) {
    const Camera far = fit_camera(unit_box, {}, 100, 100, 1), close = fit_camera(unit_box, {}, 100, 100, 4);
    // Distance from the origin, which is also the middle of unit_box. Zoom 4 must therefore leave
    // a quarter of the distance at zoom 1.
    auto dist = [](const Camera &c) { return std::sqrt(c.eye[0] * c.eye[0] + c.eye[1] * c.eye[1] + c.eye[2] * c.eye[2]); };
    EXPECT_NEAR(dist(close), dist(far) / 4, 1e-9);
    // A box with no points has no size to fit, and neither 0 nor -5 is a usable picture size. Both
    // sizes must become 1, and the results must stay finite.
    const Camera empty = fit_camera(Bounds{}, {}, 0, -5);
    EXPECT_EQ(empty.width, 1);
    EXPECT_EQ(empty.height, 1);
    EXPECT_TRUE(std::isfinite(empty.eye[0]) && std::isfinite(empty.focal));
}

}  // namespace
}  // namespace zel::render
