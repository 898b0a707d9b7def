// Both renderers, OpenGL and the software rasteriser, on the same cases, checked loosely:
// which pixels stay background, where colour appears, what hides what, where a texture shows.
// Never pixel for pixel.
#include "render/gl/gl_renderer.h"
#include "render/png_file.h"
#include "render/rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <utility>

namespace zel::render {
namespace {

constexpr Colour red{1, 0, 0}, green{0, 1, 0};
constexpr int size = 101;

enum class Backend { software, gl };

std::string backend_name(const ::testing::TestParamInfo<Backend> &info) {
    return info.param == Backend::gl ? "opengl" : "software";
}

// One OpenGL renderer for the whole test program. Mesa is a dependency of the build, so a
// missing context fails the OpenGL cases rather than skipping them.
GlRenderer *shared_gl(std::string &error) {
    static std::string why;
    static std::unique_ptr<GlRenderer> gl = GlRenderer::create(why);
    error = why;
    return gl.get();
}

// Draws with one sample a pixel, so that edges keep the colours the checks look for.
Image draw(Backend backend, const DrawData &d, const Camera &cam) {
    RenderOptions options;
    options.samples = 1;
    if (backend == Backend::software) return render(d, cam, options);
    std::string error;
    GlRenderer *gl = shared_gl(error);
    Image out;
    if (!gl) {
        ADD_FAILURE() << "no OpenGL: " << error;
        return out;
    }
    EXPECT_TRUE(gl->set_scene(d, error)) << error;
    EXPECT_TRUE(gl->draw(cam, options, out, error)) << error;
    return out;
}

class Drawing : public ::testing::TestWithParam<Backend> {
protected:
    Image draw(const DrawData &d, const Camera &cam) { return zel::render::draw(GetParam(), d, cam); }
};

// A square of two triangles in the plane z = z0, from -h to h, facing +Z (the front view's eye),
// with texture coordinates from 0 to 1 across it.
void add_square(DrawData &d, float h, float z0, Colour c, bool flip = false, int32_t texture = -1) {
    const Vec3f n{0, 0, flip ? -1.0f : 1.0f};
    const uint32_t base = uint32_t(d.vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto &k : corners)
        d.vertices.push_back({{k[0] * h, k[1] * h, z0}, n, (k[0] + 1) / 2, (k[1] + 1) / 2, to_rgba8(c)});
    d.add_triangle(base, base + 1, base + 2, texture);
    d.add_triangle(base, base + 2, base + 3, texture);
}

void add_triangle(DrawData &d, Vec3f a, Vec3f b, Vec3f c, Colour colour) {
    const uint32_t base = uint32_t(d.vertices.size());
    for (const Vec3f &p : {a, b, c}) d.vertices.push_back({p, {0, 0, 1}, 0, 0, to_rgba8(colour)});
    d.add_triangle(base, base + 1, base + 2);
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

TEST_P(Drawing, nothing_to_draw_gives_background_only) {
    const Image img = draw(DrawData{}, front_camera());
    ASSERT_EQ(img.width, size);
    ASSERT_EQ(img.height, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) ASSERT_TRUE(is_background(img, x, y)) << x << "," << y;
}

TEST_P(Drawing, a_square_covers_the_centre_and_leaves_the_corners_as_background) {
    DrawData d;
    add_square(d, 0.5f, 0, red);
    const Image img = draw(d, front_camera());
    EXPECT_TRUE(reddish(img.at(size / 2, size / 2)));
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
        EXPECT_TRUE(is_background(img, x, y)) << x << "," << y;
    // Square coverage: no holes along the diagonal shared by the two triangles.
    for (int i = size / 2 - 10; i <= size / 2 + 10; ++i) EXPECT_TRUE(reddish(img.at(i, i))) << i;
}

TEST_P(Drawing, lighting_is_the_same_from_both_sides) {
    for (bool flip : {false, true}) {
        DrawData d;
        add_square(d, 0.5f, 0, red, flip);
        const Rgb8 p = draw(d, front_camera()).at(size / 2, size / 2);
        EXPECT_GT(p.r, 150) << "flipped " << flip;  // lit, not just the ambient share
    }
}

TEST_P(Drawing, depth_decides_between_a_line_and_a_triangle) {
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
            const Image img = draw(d, cam);
            // Over the square the line shows only when it is not behind.
            const auto [x, y] = pixel_of(cam, {0, 0, r.line_z});
            EXPECT_EQ(greenish(img.at(x, y)), r.line_shows);
            EXPECT_EQ(reddish(img.at(x, y)), !r.line_shows);
            // Past the square's edge the line shows wherever it is.
            EXPECT_TRUE(near_pixel(img, pixel_of(cam, {-0.8f, 0, r.line_z}), greenish));
        }
    }
}

TEST_P(Drawing, strips_draw_connected_segments_and_a_closed_strip_its_last_side) {
    // A square outline drawn as an open strip of four points misses its left side.
    for (bool closed : {false, true}) {
        DrawData d;
        d.begin_strip(green, closed);
        for (Vec3f p : {Vec3f{-0.5f, -0.5f, 0}, Vec3f{0.5f, -0.5f, 0}, Vec3f{0.5f, 0.5f, 0}, Vec3f{-0.5f, 0.5f, 0}})
            d.add_point(p);
        const Camera cam = front_camera();
        const Image img = draw(d, cam);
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

TEST_P(Drawing, geometry_through_or_behind_the_eye_or_far_outside_does_not_break_the_picture) {
    const Camera cam = front_camera();
    const float eye_z = float(cam.eye[2]);
    DrawData d;
    // A line from behind the eye to the scene, one entirely behind, one enormous, one not finite.
    add_line(d, {0, 0.1f, eye_z + 5}, {0, 0.1f, -1}, green);
    add_line(d, {0, 0, eye_z + 1}, {0, 0, eye_z + 2}, green);
    add_line(d, {-1e30f, 3e29f, 0}, {1e30f, -1e30f, 0.5f}, green);
    add_line(d, {NAN, 0, 0}, {0, INFINITY, 0}, green);
    // A huge triangle that passes through the eye's plane.
    add_triangle(d, {-1e6f, -1e6f, eye_z + 10}, {1e6f, -1e6f, -1}, {0, 1e6f, -1}, red);
    add_triangle(d, {NAN, 0, 0}, {0, 1, 0}, {1, 0, 0}, red);
    // Degenerate strips: a single point, a bad range.
    d.begin_strip(green);
    d.add_point({0, 0, 0});
    d.strips.push_back({1000, 5, green, false});
    const Image img = draw(d, cam);
    EXPECT_GT(count_if(img, greenish) + count_if(img, reddish), 0);
}

TEST_P(Drawing, many_strands_fill_the_region_they_stand_in_and_nothing_else) {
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
    const Image img = draw(d, cam);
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

TEST_P(Drawing, a_texture_shows_the_right_way_up_and_cuts_out_where_it_is_transparent) {
    // Rows from the bottom: blue, then red, then a transparent top quarter.
    auto image = std::make_shared<TextureImage>();
    image->width = 4;
    image->height = 4;
    const uint8_t rows[4][4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 255, 255, 0}};
    for (const auto &row : rows)
        for (int x = 0; x < 4; ++x) image->rgba.insert(image->rgba.end(), row, row + 4);
    DrawData d;
    d.textures.push_back(image);
    add_square(d, 0.5f, 0, {1, 1, 1}, false, 0);
    const Camera cam = front_camera();
    const Image img = draw(d, cam);
    auto bluish = [](Rgb8 p) { return p.b > 120 && p.r < 30 && p.g < 30; };
    auto redder = [](Rgb8 p) { return p.r > 120 && p.g < 30 && p.b < 30; };
    const auto at = [&](float y) { const auto [x, py] = pixel_of(cam, {0, y, 0}); return img.at(x, py); };
    EXPECT_TRUE(bluish(at(-0.3f)));  // v = 0.2: the bottom rows
    EXPECT_TRUE(redder(at(0.1f)));   // v = 0.6
    EXPECT_EQ(at(0.4f), to_rgb8(RenderOptions{}.background));  // v = 0.9: cut out
}

// The two renderers on one scene: the same pixels covered, give or take the edges, and the
// same colours inside.
TEST(Renderers, opengl_and_software_cover_the_same_pixels_in_the_same_colours) {
    DrawData d;
    add_square(d, 0.6f, 0, red);
    add_square(d, 0.3f, 0.3f, {0.2f, 0.4f, 1.0f}, true);
    for (int i = 0; i < 40; ++i) {
        d.begin_strip(green, i % 3 == 0);
        for (int k = 0; k < 4; ++k) d.add_point({-0.9f + 0.045f * float(i), -0.9f + 0.5f * float(k), 0.1f * float(k % 2)});
    }
    Bounds b;
    b.add({-1, -1, -1});
    b.add({1, 1, 1});
    const Camera cam = fit_camera(b, {30, 20}, 160, 120);
    const Image soft = draw(Backend::software, d, cam), gl = draw(Backend::gl, d, cam);
    ASSERT_EQ(gl.width, soft.width);
    if (std::getenv("ZEL_KEEP_PICTURES")) {
        std::string e;
        write_png(soft, "/tmp/zel_soft.png", e);
        write_png(gl, "/tmp/zel_gl.png", e);
    }
    const Rgb8 background = to_rgb8(RenderOptions{}.background);
    int covered_soft = 0, covered_gl = 0;
    for (int y = 0; y < soft.height; ++y)
        for (int x = 0; x < soft.width; ++x) {
            covered_soft += !(soft.at(x, y) == background);
            covered_gl += !(gl.at(x, y) == background);
        }
    EXPECT_GT(covered_soft, 2000);
    EXPECT_NEAR(covered_gl, covered_soft, covered_soft / 25);
    // Inside each square the shading is the same (lines shade a little differently: OpenGL
    // blends the direction between segments).
    for (Vec3f p : {Vec3f{-0.45f, 0.45f, 0}, Vec3f{0, 0, 0.3f}, Vec3f{0.1f, -0.1f, 0.3f}}) {
        const auto [x, y] = pixel_of(cam, p);
        const Rgb8 a = soft.at(x, y), g = gl.at(x, y);
        EXPECT_LE(std::abs(a.r - g.r) + std::abs(a.g - g.g) + std::abs(a.b - g.b), 6) << x << "," << y;
    }
}

// One-sided triangles show only from their front (counter-clockwise seen from there); the rest
// from both sides.
TEST(Renderers, one_sided_triangles_are_skipped_from_behind) {
    struct Row {
        bool flip, one_sided, shows;
    };
    const Row rows[] = {{false, true, true}, {true, true, false}, {false, false, true}, {true, false, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.flip ? "facing away, " : "facing the eye, ") + (r.one_sided ? "one-sided" : "two-sided"));
        DrawData d;
        add_square(d, 0.5f, 0, red, r.flip);
        if (r.flip)  // wound clockwise as the eye sees it
            for (size_t i = 0; i < d.indices.size(); i += 3) std::swap(d.indices[i + 1], d.indices[i + 2]);
        d.batches[0].one_sided = r.one_sided;
        const Image img = draw(Backend::gl, d, front_camera());
        EXPECT_EQ(reddish(img.at(size / 2, size / 2)), r.shows);
    }
}

// Line hair is drawn by several contexts at once, a share of the segments each, joined by depth:
// with one sample a pixel that is the picture one context draws, pixel for pixel; with several,
// the edges may differ a little.
TEST(Renderers, several_contexts_draw_the_picture_that_one_draws) {
    DrawData d;
    add_square(d, 0.7f, 0, red);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> at(-0.9f, 0.9f);
    for (int i = 0; i < 60000; ++i) {  // 300,000 segments
        d.begin_strip(i % 2 ? green : Colour{0.9f, 0.8f, 0.2f});
        const float x = at(random), y = at(random), z = at(random);
        for (int k = 0; k < 6; ++k) d.add_point({x + 0.02f * float(k), y + 0.05f * float(k), z - 0.01f * float(k)});
    }
    std::string error;
    std::unique_ptr<GlRenderer> one = GlRenderer::create(error, 1), several = GlRenderer::create(error, 4);
    ASSERT_TRUE(one && several) << error;
    ASSERT_TRUE(one->set_scene(d, error) && several->set_scene(d, error)) << error;
    Bounds b;
    b.add({-1, -1, -1});
    b.add({1, 1, 1});
    const Camera cam = fit_camera(b, {20, 25}, 320, 240);
    for (int samples : {1, 4}) {
        SCOPED_TRACE(samples);
        RenderOptions options;
        options.samples = samples;
        Image a, c;
        ASSERT_TRUE(one->draw(cam, options, a, error)) << error;
        ASSERT_TRUE(several->draw(cam, options, c, error)) << error;
        // Every pixel, with smooth edges too: each context draws a band of the picture whole.
        EXPECT_EQ(a.rgb, c.rgb);
    }
}

// A scene held in buffers of 1 KiB, as a huge one is held in the driver's largest: triangles
// in ranges of vertices and a fan's wide triangles gathered, a strip longer than a buffer cut
// with shared ends, a closed one cut where it comes round. It draws the picture of the scene
// held whole.
TEST(Renderers, a_scene_in_small_pieces_draws_the_picture_of_a_whole_one) {
    DrawData d;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> at(-0.9f, 0.9f);
    for (int i = 0; i < 300; ++i) {
        const float x = at(random), y = at(random), z = at(random);
        add_triangle(d, {x, y, z}, {x + 0.1f, y, z + 0.05f}, {x, y + 0.1f, z - 0.05f}, i % 2 ? red : green);
    }
    // A fan over a ring of 400 vertices: every triangle reaches back to the first.
    const uint32_t centre = uint32_t(d.vertices.size());
    d.vertices.push_back({{0, 0, 0.95f}, {0, 0, 1}, 0, 0, to_rgba8({0.2f, 0.3f, 0.9f})});
    for (int k = 0; k < 400; ++k) {
        const float a = 6.2831853f * float(k) / 400;
        d.vertices.push_back({{0.3f * std::cos(a), 0.3f * std::sin(a), 0.95f}, {0, 0, 1}, 0, 0, to_rgba8({0.2f, 0.3f, 0.9f})});
    }
    for (uint32_t k = 1; k < 400; ++k) d.add_triangle(centre, centre + k, centre + k + 1);
    // Long segments across the picture, so that a lost one shows: a zigzag, and a closed star.
    d.begin_strip(green);
    for (int k = 0; k < 120; ++k) d.add_point({k % 2 ? 0.8f : -0.8f, -0.8f + 1.6f * float(k) / 120, 0.3f});
    d.begin_strip(red, true);
    for (int k = 0; k < 61; ++k) {
        const float a = 6.2831853f * 0.37f * float(k);
        d.add_point({0.8f * std::cos(a), 0.8f * std::sin(a), -0.2f});
    }
    for (int i = 0; i < 3000; ++i) {
        d.begin_strip(Colour{0.9f, 0.8f, 0.2f});
        const float x = at(random), y = at(random), z = at(random);
        for (int k = 0; k < 4; ++k) d.add_point({x + 0.02f * float(k), y + 0.05f * float(k), z});
    }
    std::string error;
    std::unique_ptr<GlRenderer> whole = GlRenderer::create(error, 1), pieces = GlRenderer::create(error, 1, 1024);
    ASSERT_TRUE(whole && pieces) << error;
    ASSERT_TRUE(whole->set_scene(d, error) && pieces->set_scene(d, error)) << error;
    Bounds b;
    b.add({-1, -1, -1});
    b.add({1, 1, 1});
    for (int samples : {1, 4}) {
        SCOPED_TRACE(samples);
        RenderOptions options;
        options.samples = samples;
        Image a, c;
        ASSERT_TRUE(whole->draw(fit_camera(b, {20, 35}, 200, 150), options, a, error)) << error;
        ASSERT_TRUE(pieces->draw(fit_camera(b, {20, 35}, 200, 150), options, c, error)) << error;
        EXPECT_EQ(a.rgb, c.rgb);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Drawing, ::testing::Values(Backend::software, Backend::gl), backend_name);

}  // namespace
}  // namespace zel::render
