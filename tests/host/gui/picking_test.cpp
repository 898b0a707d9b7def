// Picking from the view: the ray through a pixel, the nearest surface under it, the surfaces a
// rectangle takes, and the box around the selection.
#include "gui/picking.h"
#include "support/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace zel::gui {
namespace {

using test::build_mesh;
using test::Point;

// Looks along -Z from z = 10 at the origin, 200 pixels per unit at distance 10 (20 at 1).
render::Camera front_camera() {
    // Only the eye, focal length, picture size, centre and near distance are set; the viewing axes
    // stay at what a default Camera holds.
    render::Camera c;
    c.eye[0] = 0;
    c.eye[1] = 0;
    c.eye[2] = 10;
    c.focal = 2000;
    c.width = 800;
    c.height = 600;
    c.centre_x = 400;
    c.centre_y = 300;
    // With the eye at z 10 this puts the near plane at z 9.5.
    c.near = 0.5;
    return c;
}

// A square of side 2 around (cx, cy) at depth z, facing the camera.
host::Object *square(host::Scene &scene, float cx, float cy, float z, const char *name) {
    // The corners run counter-clockwise as seen from +Z, which is the side front_camera looks
    // from. They form one face, so the object's surfaces[0] is the whole square.
    auto m = build_mesh(scene, {{cx - 1, cy - 1, z}, {cx + 1, cy - 1, z}, {cx + 1, cy + 1, z}, {cx - 1, cy + 1, z}},
                        {{0, 1, 2, 3}}, 0, scene.world());
    m.object->name = name;
    return m.object;
}

// Where a point of the scene lands.
std::pair<double, double> at(const render::Camera &c, render::Vec3f p) {
    double x = 0, y = 0;
    // EXPECT does not stop the test, so x and y start at 0 to give the caller defined values even
    // when the point does not project.
    EXPECT_TRUE(render::project_point(c, p, x, y));
    return {x, y};
}

TEST(Picking, the_ray_through_a_pixel_passes_through_every_point_that_lands_there) {
    // The seed is fixed, so a failing case number can be run again.
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> angle(-180, 180), tilt(-89, 89);
    // Floats drawn as floats: GCC's vectoriser may drop a conversion's store (DESIGN.md), and
    // the point the test measures from must be the one it projected.
    std::uniform_real_distribution<float> coordinate(-5, 5);
    for (int i = 0; i < 200; ++i) {
        render::Bounds b;
        b.add({-3, -3, -3});
        b.add({3, 2, 4});
        // The camera is fitted to a box smaller than the range the points are drawn from, so
        // points outside that box are tried too.
        const render::Camera c = render::fit_camera(b, {angle(random), tilt(random)}, 640, 480, 1.5);
        render::Vec3f p;
        p.x = coordinate(random);
        p.y = coordinate(random);
        p.z = coordinate(random);
        double x = 0, y = 0;
        // A point that does not project has no pixel to send a ray through, so the case is passed
        // over.
        if (!render::project_point(c, p, x, y)) continue;
        const PickRay r = pixel_ray(c, x, y);
        // The distance from p to the ray.
        double d[3], along = 0, rest = 0;
        for (int k = 0; k < 3; ++k) d[k] = (k == 0 ? p.x : k == 1 ? p.y : p.z) - r.origin[k];
        // The dot product is the distance from the origin along the ray only because the direction
        // has length 1, which the last check of the loop confirms.
        for (int k = 0; k < 3; ++k) along += d[k] * r.direction[k];
        // What remains of d after taking away its part along the ray is perpendicular to it; this
        // sums the squares of that remainder.
        for (int k = 0; k < 3; ++k) rest += std::pow(d[k] - along * r.direction[k], 2);
        // The tolerance grows with distance: 1e-8 units for a point 10 away. A point behind the
        // ray's origin makes the limit negative, so it fails as well.
        EXPECT_LT(std::sqrt(rest), 1e-9 * along) << "case " << i;
        EXPECT_NEAR(std::hypot(r.direction[0], r.direction[1], r.direction[2]), 1, 1e-12);
    }
}

TEST(Picking, takes_the_nearest_surface_that_may_be_picked) {
    struct Row {
        const char *what;
        bool hide_near, lock_near, near_is_line;
        double x, y;
        const char *expected;  // object name, or "" for none
    };
    const Row rows[] = {
        {"the nearer of two", false, false, false, 400, 300, "near"},
        // The near square ends at x 650 (x = 1 at depth 8), the far one at 700 (1.5 at depth 10).
        {"the farther where only it lies", false, false, false, 675, 300, "far"},
        {"nothing beside both", false, false, false, 20, 20, ""},
        {"the farther when the nearer is hidden", true, false, false, 400, 300, "far"},
        {"the farther when the nearer is locked", false, true, false, 400, 300, "far"},
        {"the farther when the nearer is a line", false, false, true, 400, 300, "far"},
    };
    // Each row gets a scene of its own, so hiding, locking or retyping the near square cannot leak
    // into the next row.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        host::Scene scene;
        // Far covers x -0.5 to 1.5, pixels 300 to 700; near, at 250 pixels per unit, covers 150 to
        // 650. Pixel 400 therefore meets both and 675 only far. Far is made first, so taking the
        // first surface found would fail the first row.
        host::Object *far = square(scene, 0.5f, 0, 0, "far");
        host::Object *near = square(scene, 0, 0, 2, "near");
        (void)far;
        near->hidden = r.hide_near;
        near->locked = r.lock_near;
        if (r.near_is_line) scene.set_surface_type(near->surfaces[0], host::surface_line);
        host::Surface *s = pick_surface(scene, front_camera(), r.x, r.y);
        EXPECT_EQ(s == nullptr ? "" : scene.owner_of(*s)->name, std::string(r.expected));
    }
}

// The plain pick serves as the reference. Each of the 20 scenes holds 120 faces and is probed at
// 200 pixels, 4000 picks in all.
TEST(Picking, culled_picking_equals_the_plain_one_on_random_scenes) {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> coordinate(-2, 2), size(0.01f, 1.5f);
    std::uniform_real_distribution<double> angle(-180, 180), tilt(-89, 89), zoom(0.5, 6), pixel(0, 1);
    std::uniform_int_distribution<int> corners(3, 7);
    int hits = 0;
    for (int scene_case = 0; scene_case < 20; ++scene_case) {
        host::Scene scene;
        for (int o = 0; o < 4; ++o) {
            std::vector<Point> points;
            std::vector<std::vector<int>> faces;
            for (int f = 0; f < 30; ++f) {
                // A small polygon, often neither planar nor convex, somewhere in the box.
                float cx = coordinate(random), cy = coordinate(random), cz = coordinate(random), r = size(random);
                const int n = corners(random);
                std::vector<int> face;
                for (int k = 0; k < n; ++k) {
                    // The index is taken before the point is pushed, so it names the point about
                    // to be added. Faces share no points.
                    face.push_back(int(points.size()));
                    Point p;
                    // A corner strays from the middle by up to r in x and y but only r / 4 in z,
                    // so the polygons are roughly flat and face along Z.
                    p.x = cx + r * coordinate(random) / 2;
                    p.y = cy + r * coordinate(random) / 2;
                    p.z = cz + r * coordinate(random) / 8;
                    points.push_back(p);
                }
                faces.push_back(face);
            }
            build_mesh(scene, points, faces, 0, scene.world());
        }
        render::Bounds b;
        b.add({-2.5f, -2.5f, -2.5f});
        b.add({2.5f, 2.5f, 2.5f});
        const render::Camera c = render::fit_camera(b, {angle(random), tilt(random)}, 320, 240, zoom(random));
        for (int i = 0; i < 200; ++i) {
            const double x = pixel(random) * 320, y = pixel(random) * 240;
            host::Surface *plain = pick_surface(scene, c, x, y);
            // Surface pointers are compared, so a miss must be a miss in both, and where faces
            // overlap both must choose the same one.
            EXPECT_EQ(pick_surface_culled(scene, c, x, y), plain) << "scene " << scene_case << " pixel " << x << " " << y;
            hits += plain != nullptr;
        }
    }
    EXPECT_GT(hits, 1000);  // the cases hit something often enough to mean something
}

TEST(Picking, ignores_what_lies_behind_the_eye_or_before_the_near_plane) {
    host::Scene scene;
    square(scene, 0, 0, 10.2f, "between the eye and the near plane");
    square(scene, 0, 0, 12, "behind");
    // This square is 11 units ahead of the eye, far beyond the near distance of 0.5. It is made
    // last, so the pick cannot succeed by stopping at the first square.
    square(scene, 0, 0, -1, "in front");
    EXPECT_EQ(scene.owner_of(*pick_surface(scene, front_camera(), 400, 300))->name, "in front");
}

TEST(Picking, a_rectangle_takes_surfaces_with_their_centre_or_a_corner_inside) {
    // A square around (0, 0) at depth 0: its corners land 200 pixels from the centre.
    const render::Camera c = front_camera();
    struct Row {
        const char *what;
        double x0, y0, x1, y1;
        bool taken;
    };
    // The square covers x 200 to 600 and y 100 to 500, with its centre at 400, 300. The third row
    // starts exactly on the corner 600, 500, so the rectangle's edges count as inside. The sixth
    // crosses the side at x 600 between y 250 and 280, which touches neither a corner nor the
    // centre.
    const Row rows[] = {
        {"all of it", 150, 50, 650, 550, true},
        {"one corner", 590, 490, 700, 590, true},
        {"the corner on the rectangle's edge", 600, 500, 700, 590, true},
        {"the centre only", 390, 290, 410, 310, true},
        {"the corners given the other way round", 410, 310, 390, 290, true},
        {"across an edge, no corner, no centre", 550, 250, 650, 280, false},
        {"beside it", 0, 0, 100, 100, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        host::Scene scene;
        square(scene, 0, 0, 0, "square");
        EXPECT_EQ(surfaces_in_rectangle(scene, c, r.x0, r.y0, r.x1, r.y1).size(), r.taken ? 1u : 0u);
    }
    // Confirms the figure the edge row depends on: 400 + 1 * 200 is exactly 600, with no rounding.
    EXPECT_EQ(at(c, {1, 1, 0}).first, 600);
}

TEST(Picking, a_rectangle_takes_hidden_faces_but_not_hidden_objects_nor_what_is_behind_the_eye) {
    host::Scene scene;
    square(scene, 0, 0, 0, "front");
    square(scene, 0, 0, -3, "behind the front one");
    square(scene, 0, 0, -1, "hidden")->hidden = true;
    square(scene, 0, 0, 11, "behind the eye");
    // The rectangle is the whole picture, so position excludes none of the squares ahead of the
    // eye.
    const std::vector<host::Surface *> taken = surfaces_in_rectangle(scene, front_camera(), 0, 0, 800, 600);
    // ASSERT ends the test here on a wrong count, before the elements are indexed.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(scene.owner_of(*taken[0])->name, "front");
    EXPECT_EQ(scene.owner_of(*taken[1])->name, "behind the front one");
}

TEST(Picking, the_selection_box_holds_the_selected_surfaces_corners) {
    host::Scene scene;
    host::Object *a = square(scene, 0, 0, 0, "a");
    square(scene, 5, 5, -4, "b");
    // With nothing selected the box is empty, rather than falling back to the whole scene.
    EXPECT_TRUE(selection_bounds(scene).empty);
    scene.select_surface(a->surfaces[0], true);
    const render::Bounds b = selection_bounds(scene);
    // Were b counted too, max.y would be 6 and min.z -4, so these values show that only the
    // selected square contributes.
    EXPECT_EQ(b.min.x, -1);
    EXPECT_EQ(b.max.y, 1);
    EXPECT_EQ(b.min.z, 0);
    EXPECT_EQ(b.max.z, 0);
}

}  // namespace
}  // namespace zel::gui
