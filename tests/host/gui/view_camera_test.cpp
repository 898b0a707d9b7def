// Where the window's eye is: fitted and untouched it is zel render's camera; it keeps its zoom
// when the scene grows; a pan moves the point looked at with the pointer.
#include "gui/view_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel::gui {
namespace {

render::Bounds box(render::Vec3f a, render::Vec3f b) {
    render::Bounds out;
    out.add(a);
    out.add(b);
    return out;
}

void expect_same_camera(const render::Camera &a, const render::Camera &b) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.eye[i], b.eye[i]);
        EXPECT_EQ(a.forward[i], b.forward[i]);
        EXPECT_EQ(a.right[i], b.right[i]);
        EXPECT_EQ(a.up[i], b.up[i]);
    }
    EXPECT_EQ(a.focal, b.focal);
    EXPECT_EQ(a.near, b.near);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
}

TEST(ViewCamera, fitted_and_untouched_it_is_the_camera_of_zel_render) {
    const render::Bounds boxes[] = {box({-1, -1, -1}, {1, 1, 1}), box({0, 0, 0}, {10, 0.5f, 3}), render::Bounds{}};
    const render::ViewAngles angles[] = {{45, 30}, {0, 0}, {180, 0}, {0, 90}, {0, -90}, {-37, 12}};
    for (const render::Bounds &b : boxes)
        for (const render::ViewAngles &a : angles) {
            ViewCamera eye;
            eye.set_angles(a);
            eye.fit(b);
            SCOPED_TRACE(testing::Message() << "azimuth " << a.azimuth << " elevation " << a.elevation);
            expect_same_camera(eye.camera(640, 480, b), render::fit_camera(b, a, 640, 480));
        }
}

// The depth of the box's corner nearest to the eye.
double nearest_depth(const render::Camera &c, const render::Bounds &b) {
    double nearest = HUGE_VAL;
    for (int k = 0; k < 8; ++k) {
        const double p[3] = {(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
        double depth = 0;
        for (int i = 0; i < 3; ++i) depth += (p[i] - c.eye[i]) * c.forward[i];
        nearest = std::min(nearest, depth);
    }
    return nearest;
}

TEST(ViewCamera, keeps_its_zoom_when_the_scene_grows_and_draws_what_comes_nearer) {
    const render::Bounds head = box({-1, -1, -1}, {1, 1, 1});
    ViewCamera eye;
    eye.fit(head);
    eye.zoom(3);
    const render::Camera before = eye.camera(400, 300, head);
    EXPECT_GT(before.near, 0);
    // Hair grown towards the eye, past the fitted box's near plane; then around the eye.
    for (const float reach : {1.3f, 4.0f}) {
        SCOPED_TRACE(reach);
        const render::Bounds grown = box({-1, -1, -1}, {reach, reach, reach});
        const render::Camera after = eye.camera(400, 300, grown);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(after.eye[i], before.eye[i]);
        EXPECT_EQ(after.focal, before.focal);
        EXPECT_LT(after.near, before.near);
        EXPECT_GT(after.near, 0);
        const double nearest = nearest_depth(after, grown);
        if (nearest > 0) {
            EXPECT_LE(after.near, nearest);
        }
    }
}

TEST(ViewCamera, a_pan_moves_the_point_looked_at_with_the_pointer) {
    const render::Bounds b = box({-2, 0, -1}, {2, 1, 1});
    const render::Vec3f centre{0, 0.5f, 0};
    const double drags[][2] = {{30, 0}, {0, -45}, {-12.5, 7}, {200, 150}};
    for (const render::ViewAngles a : {render::ViewAngles{45, 30}, render::ViewAngles{0, 90}, render::ViewAngles{-120, -20}}) {
        ViewCamera eye;
        eye.set_angles(a);
        eye.fit(b);
        eye.zoom(1.7);
        for (const auto &d : drags) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            const render::Camera c0 = eye.camera(500, 400, b);
            ASSERT_TRUE(render::project_point(c0, centre, x0, y0));
            eye.pan(d[0], d[1], 500, 400);
            const render::Camera c1 = eye.camera(500, 400, b);
            ASSERT_TRUE(render::project_point(c1, centre, x1, y1));
            // The eye moves sideways: the point that was looked at is where the pointer went.
            EXPECT_NEAR(x1 - x0, d[0], 1e-3);
            EXPECT_NEAR(y1 - y0, d[1], 1e-3);
            EXPECT_TRUE(eye.panned());
        }
    }
}

TEST(ViewCamera, a_zoom_at_the_pointer_keeps_what_lies_under_it) {
    const render::Bounds b = box({-2, 0, -1}, {2, 1, 1});
    // The pointer, the factor: in the middle it is a plain zoom.
    const double rows[][3] = {{250, 200, 1.15}, {40, 30, 1.15}, {480, 390, 1 / 1.15}, {100, 350, 3}, {250, 10, 0.5}};
    for (const render::ViewAngles a : {render::ViewAngles{45, 30}, render::ViewAngles{0, 90}, render::ViewAngles{-120, -20}})
        for (const auto &r : rows) {
            SCOPED_TRACE(testing::Message() << "azimuth " << a.azimuth << " at " << r[0] << ", " << r[1] << " by " << r[2]);
            ViewCamera eye;
            eye.set_angles(a);
            eye.fit(b);
            eye.zoom(1.3);
            const render::Camera c0 = eye.camera(500, 400, b);
            // The point under the pointer at the depth of the point looked at.
            double target[3];
            eye.target(target);
            const double unit = eye.pixel_size(c0), px = r[0] - c0.centre_x, py = r[1] - c0.centre_y;
            render::Vec3f under{};
            float *p[3] = {&under.x, &under.y, &under.z};
            for (int i = 0; i < 3; ++i) *p[i] = float(target[i] + (px * c0.right[i] - py * c0.up[i]) * unit);
            eye.zoom_at(r[2], r[0], r[1], 500, 400);
            EXPECT_NEAR(eye.zoom_factor(), 1.3 * r[2], 1e-9);
            double x = 0, y = 0;
            ASSERT_TRUE(render::project_point(eye.camera(500, 400, b), under, x, y));
            EXPECT_NEAR(x, r[0], 1e-2);
            EXPECT_NEAR(y, r[1], 1e-2);
        }
}

TEST(ViewCamera, fill_zooms_until_the_points_reach_most_of_the_view) {
    // A long thin model seen slanting leaves much of its box's room empty; a flat one seen
    // from above; a round one.
    const std::vector<render::Vec3f> shapes[] = {
        {{-10, 0, 0}, {10, 0, 0}, {-10, 0.5f, 0}, {10, 0.5f, 0}},
        {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}},
        {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}},
    };
    for (const auto &points : shapes)
        for (const render::ViewAngles a : {render::ViewAngles{45, 30}, render::ViewAngles{0, 90}, render::ViewAngles{0, 0}}) {
            SCOPED_TRACE(testing::Message() << points.size() << " points from azimuth " << a.azimuth << " elevation "
                                            << a.elevation);
            render::Bounds b;
            for (const render::Vec3f &p : points) b.add(p);
            ViewCamera eye;
            eye.set_angles(a);
            eye.fit(b);
            eye.fill(points, 640, 480, 0.9);
            const render::Camera c = eye.camera(640, 480, b);
            double reach = 0;
            for (const render::Vec3f &p : points) {
                double x = 0, y = 0;
                ASSERT_TRUE(render::project_point(c, p, x, y));
                reach = std::max({reach, std::fabs(x - 320) / 320, std::fabs(y - 240) / 240});
            }
            // Points seen edge on (the flat square from the side) have no reach to fill.
            if (reach > 0.01) {
                EXPECT_NEAR(reach, 0.9, 0.01);
            }
        }
}

TEST(ViewCamera, turns_and_zooms_within_their_bounds) {
    ViewCamera eye;
    eye.orbit(0, 1000);
    EXPECT_EQ(eye.angles().elevation, 90);
    eye.orbit(0, -4000);
    EXPECT_EQ(eye.angles().elevation, -90);
    eye.orbit(20, 0);  // half a degree a pixel, to the left when dragged right
    EXPECT_EQ(eye.angles().azimuth, 35);
    eye.zoom(1e9);
    EXPECT_EQ(eye.zoom_factor(), 1000);
    eye.zoom(0);
    eye.zoom(-1);
    eye.zoom(std::nan(""));
    EXPECT_EQ(eye.zoom_factor(), 1000);
    eye.set_angles({10, 20}, 2);
    EXPECT_EQ(eye.zoom_factor(), 2);
    EXPECT_FALSE(eye.panned());
}

}  // namespace
}  // namespace zel::gui
