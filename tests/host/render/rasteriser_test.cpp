// The rasteriser, checked loosely: which pixels stay background, where colour appears, what
// hides what. Never pixel for pixel.
#include "render/rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace zel::render {
namespace {

constexpr Colour red{1, 0, 0}, green{0, 1, 0};
constexpr int size = 101;

// A square of two triangles in the plane z = z0, from -h to h, facing +Z (the front view's eye).
void add_square(DrawData &d, float h, float z0, Colour c, bool flip = false) {
    const Vec3f a{-h, -h, z0}, b{h, -h, z0}, cc{h, h, z0}, e{-h, h, z0};
    const Vec3f n{0, 0, flip ? -1.0f : 1.0f};
    d.triangles.push_back({{a, b, cc}, {n, n, n}, c});
    d.triangles.push_back({{a, cc, e}, {n, n, n}, c});
}

void add_line(DrawData &d, Vec3f a, Vec3f b, Colour c) {
    d.begin_strip(c);
    d.add_point(a);
    d.add_point(b);
}

// A front camera that frames the box from -1 to 1.
Camera front_camera() {
    Bounds b;
    b.add({-1, -1, -1});
    b.add({1, 1, 1});
    return fit_camera(b, *view_named("front"), size, size);
}

// The pixel where a point of the scene lands.
std::pair<int, int> pixel_of(const Camera &cam, Vec3f p) {
    double x = -1, y = -1;
    EXPECT_TRUE(project_point(cam, p, x, y));
    return {int(x), int(y)};
}

// Whether any pixel within one of (x, y) passes.
bool near_pixel(const Image &img, std::pair<int, int> at, bool (*pred)(Rgb8)) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = at.first + dx, y = at.second + dy;
            if (x >= 0 && y >= 0 && x < img.width && y < img.height && pred(img.at(x, y))) return true;
        }
    return false;
}

bool is_background(const Image &img, int x, int y) { return img.at(x, y) == to_rgb8(RenderOptions{}.background); }
bool reddish(Rgb8 p) { return p.r > 40 && p.g < 20 && p.b < 20; }
bool greenish(Rgb8 p) { return p.g > 40 && p.r < 20 && p.b < 20; }

int count_if(const Image &img, bool (*pred)(Rgb8)) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += pred(img.at(x, y));
    return n;
}

TEST(Rasteriser, nothing_to_draw_gives_background_only) {
    const Image img = render(DrawData{}, front_camera());
    ASSERT_EQ(img.width, size);
    ASSERT_EQ(img.height, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) ASSERT_TRUE(is_background(img, x, y)) << x << "," << y;
}

TEST(Rasteriser, a_square_covers_the_centre_and_leaves_the_corners_as_background) {
    DrawData d;
    add_square(d, 0.5f, 0, red);
    const Image img = render(d, front_camera());
    EXPECT_TRUE(reddish(img.at(size / 2, size / 2)));
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
        EXPECT_TRUE(is_background(img, x, y)) << x << "," << y;
    // Square coverage: no holes along the diagonal shared by the two triangles.
    for (int i = size / 2 - 10; i <= size / 2 + 10; ++i) EXPECT_TRUE(reddish(img.at(i, i))) << i;
}

TEST(Rasteriser, lighting_is_the_same_from_both_sides) {
    for (bool flip : {false, true}) {
        DrawData d;
        add_square(d, 0.5f, 0, red, flip);
        const Rgb8 p = render(d, front_camera()).at(size / 2, size / 2);
        EXPECT_GT(p.r, 150) << "flipped " << flip;  // lit, not just the ambient share
    }
}

TEST(Rasteriser, depth_decides_between_a_line_and_a_triangle) {
    // A horizontal green line across the middle of a red square, behind it, on it or in front.
    struct Row {
        const char *where;
        float line_z;
        bool line_shows;
    };
    const Row rows[] = {{"behind", -0.5f, false}, {"on the surface", 0.0f, true}, {"in front", 0.5f, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.where);
        for (bool line_first : {false, true}) {  // the order of drawing must not matter
            DrawData d;
            if (line_first) add_line(d, {-0.9f, 0, r.line_z}, {0.9f, 0, r.line_z}, green);
            add_square(d, 0.5f, 0, red);
            if (!line_first) add_line(d, {-0.9f, 0, r.line_z}, {0.9f, 0, r.line_z}, green);
            const Camera cam = front_camera();
            const Image img = render(d, cam);
            // Over the square the line shows only when it is not behind.
            const auto [x, y] = pixel_of(cam, {0, 0, r.line_z});
            EXPECT_EQ(greenish(img.at(x, y)), r.line_shows);
            EXPECT_EQ(reddish(img.at(x, y)), !r.line_shows);
            // Past the square's edge the line shows wherever it is.
            EXPECT_TRUE(near_pixel(img, pixel_of(cam, {-0.8f, 0, r.line_z}), greenish));
        }
    }
}

TEST(Rasteriser, strips_draw_connected_segments_and_a_closed_strip_its_last_side) {
    // A square outline drawn as an open strip of four points misses its left side.
    for (bool closed : {false, true}) {
        DrawData d;
        d.begin_strip(green, closed);
        for (Vec3f p : {Vec3f{-0.5f, -0.5f, 0}, Vec3f{0.5f, -0.5f, 0}, Vec3f{0.5f, 0.5f, 0}, Vec3f{-0.5f, 0.5f, 0}})
            d.add_point(p);
        const Camera cam = front_camera();
        const Image img = render(d, cam);
        // Along the middle half of each side, is there a line?
        auto side_drawn = [&](float x) {
            int hits = 0;
            for (float y = -0.25f; y <= 0.25f; y += 0.05f) hits += near_pixel(img, pixel_of(cam, {x, y, 0}), greenish);
            return hits;
        };
        EXPECT_EQ(side_drawn(0.5f), 11) << "closed " << closed;
        EXPECT_EQ(side_drawn(-0.5f), closed ? 11 : 0) << "closed " << closed;
    }
}

TEST(Rasteriser, geometry_through_or_behind_the_eye_or_far_outside_does_not_break_the_picture) {
    const Camera cam = front_camera();
    const float eye_z = float(cam.eye[2]);
    DrawData d;
    // A line from behind the eye to the scene, one entirely behind, one enormous, one not finite.
    add_line(d, {0, 0.1f, eye_z + 5}, {0, 0.1f, -1}, green);
    add_line(d, {0, 0, eye_z + 1}, {0, 0, eye_z + 2}, green);
    add_line(d, {-1e30f, 3e29f, 0}, {1e30f, -1e30f, 0.5f}, green);
    add_line(d, {NAN, 0, 0}, {0, INFINITY, 0}, green);
    // A huge triangle that passes through the eye's plane.
    d.triangles.push_back({{{-1e6f, -1e6f, eye_z + 10}, {1e6f, -1e6f, -1}, {0, 1e6f, -1}}, {}, red});
    d.triangles.push_back({{{NAN, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, red});
    // Degenerate strips: a single point, a bad range.
    d.begin_strip(green);
    d.add_point({0, 0, 0});
    d.strips.push_back({1000, 5, green, false});
    const Image img = render(d, cam);
    EXPECT_GT(count_if(img, greenish) + count_if(img, reddish), 0);
}

TEST(Rasteriser, many_strands_fill_the_region_they_stand_in_and_nothing_else) {
    // Short vertical strands over the left half of the picture only.
    DrawData d;
    const int n = 200;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = -0.9f + 0.8f * float(i) / n, z = -0.5f + float(j) / n;
            d.begin_strip(green);
            d.add_point({x, -0.5f, z});
            d.add_point({x, 0.0f, z});
            d.add_point({x + 0.01f, 0.5f, z});
        }
    const Camera cam = front_camera();
    const Image img = render(d, cam);
    // Inside the region (in from its edges) nearly every pixel is hair; right of it none is.
    const auto [x0, y0] = pixel_of(cam, {-0.8f, 0.4f, 0.5f});
    const auto [x1, y1] = pixel_of(cam, {-0.2f, -0.4f, 0.5f});
    int inside = 0, hair = 0, right = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool h = greenish(img.at(x, y));
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
                ++inside;
                hair += h;
            }
            if (x > size / 2 + 2) right += h;
        }
    EXPECT_GT(inside, 100);
    EXPECT_GT(hair, inside * 9 / 10);
    EXPECT_EQ(right, 0);
}

}  // namespace
}  // namespace zel::render
