// The traced picture: strand widths read from the settings block, and pictures judged by what
// they show (coverage, shadow, sameness across thread counts), never by stored bytes.
#include "render/camera.h"
#include "render/render_options.h"
#include "render/trace/strand_width.h"
#include "render/trace/trace_scene.h"
#include "render/trace/tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <thread>

namespace zel::render {
namespace {

const std::string block_head = "// Zel settings (1.0.1)\n// Strands per unit: 1600\n// % random placement: 100";
const std::string block_tail = "\n// % random thickness: 0\n// Sides per strand: 1\n// Random seed: 12345";

TEST(RecordedThickness, reads_the_thickness_line_of_a_settings_block_and_nothing_else) {
    struct Row {
        std::string data;
        std::optional<double> thickness;
    };
    const Row rows[] = {
        {block_head + "\n// Thickness: 0.01" + block_tail, 0.01},
        {block_head + "\n// Thickness: 0.016", 0.016},                // the last line
        {block_head + "\n// Thickness: 2e-3\r" + block_tail, 0.002},  // written on another system
        {"// Zel settings (1.0.1)\n// Thickness: 0.5", 0.5},
        {"", std::nullopt},
        {"notes of the modeller\n// Thickness: 0.01", std::nullopt},  // no block
        {block_head + block_tail, std::nullopt},                      // no thickness line
        {block_head + "\n// Thickness: " + block_tail, std::nullopt},
        {block_head + "\n// Thickness: thick" + block_tail, std::nullopt},
        {block_head + "\n// Thickness: 0.01abc" + block_tail, std::nullopt},
        {block_head + "\n// Thickness: 0" + block_tail, std::nullopt},
        {block_head + "\n// Thickness: -0.01" + block_tail, std::nullopt},
        {block_head + "\n// Thickness: nan" + block_tail, std::nullopt},
        {block_head + "\n// Thickness: inf" + block_tail, std::nullopt},
        {block_head + "\n// Thickness: 1e999" + block_tail, std::nullopt},
        {block_head + "\n// % random thickness: 0.3", std::nullopt},  // another line's label
        {"// Zel settings (1.0.1)\n// Thick", std::nullopt},          // cut short
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.data);
        EXPECT_EQ(recorded_thickness(r.data), r.thickness);
    }
}

TEST(StrandGroups, each_object_with_lines_takes_its_recorded_thickness_or_the_fallback) {
    host::Scene scene;
    const auto add = [&](std::optional<std::string> data, int lines, int polygons, bool hidden) {
        host::Object *o = scene.new_object();
        o->data = std::move(data);
        o->hidden = hidden;
        for (int i = 0; i < lines + polygons; ++i) {
            host::Surface *s = scene.new_surface();
            scene.add_surface_tail(o, s);
            for (int k = 0; k < 3; ++k) {
                host::Vertex *v = scene.new_vertex(float(k), float(i), 0);
                scene.add_vertex_tail(o, v);
                scene.surface_add_corner(s, v, 0, 0);
            }
            if (i < lines) scene.set_surface_type(s, host::surface_line);
        }
        scene.attach(scene.world(), o);
    };
    add(block_head + "\n// Thickness: 0.02" + block_tail, 3, 0, false);
    add(std::nullopt, 0, 2, false);                                    // polygons only: no group
    add(block_head + "\n// Thickness: 0.5" + block_tail, 4, 0, true);  // hidden: not drawn
    add("the modeller's own notes", 2, 1, false);

    const std::vector<StrandGroup> groups = strand_groups(scene, 5, 0.003);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, 0u);
    EXPECT_EQ(groups[0].count, 3u);
    EXPECT_EQ(groups[0].width, 0.02);
    EXPECT_EQ(groups[1].first, 3u);
    EXPECT_EQ(groups[1].count, 2u);
    EXPECT_EQ(groups[1].width, 0.003);

    // Draw data of another scene: every strip at the fallback width.
    const std::vector<StrandGroup> other = strand_groups(scene, 7, 0.003);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].count, 7u);
    EXPECT_EQ(other[0].width, 0.003);
}

// Scenes made by hand: a square of ground at y = 0 from -2 to 2, and strands on it.
void add_ground(DrawData &d, Colour c = {0.7f, 0.7f, 0.7f}) {
    const uint32_t base = uint32_t(d.vertices.size());
    for (auto [x, z] : {std::pair{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}}) {
        DrawVertex v;
        v.p = {x, 0, z};
        v.n = {0, 1, 0};
        v.colour = to_rgba8(c);
        d.vertices.push_back(v);
    }
    d.add_triangle(base, base + 2, base + 1);
    d.add_triangle(base, base + 3, base + 2);
}

// Vertical strands of length `height` on a grid of `n` x `rows` from lo to hi in x and z (one
// row: at z = 0).
void add_patch(DrawData &d, float lo, float hi, int n, float height, int rows = 0) {
    if (rows == 0) rows = n;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < rows; ++k) {
            const float x = lo + (hi - lo) * (float(i) + 0.5f) / float(n);
            const float z = rows == 1 ? 0 : lo + (hi - lo) * (float(k) + 0.5f) / float(rows);
            d.begin_strip({0.9f, 0.8f, 0.3f});
            for (int j = 0; j <= 3; ++j) d.add_point({x, height * float(j) / 3, z});
        }
}

// White where nothing is hit, so that strands in their own shade never pass for background.
constexpr Colour white{1, 1, 1};

Image trace(DrawData d, double width, Camera camera, const double light[3], int threads = 1, double taper = 0) {
    const std::vector<StrandGroup> groups = {{0, uint32_t(d.strips.size()), width}};
    std::string error;
    auto scene = trace::TraceScene::build(d, groups, {.taper = taper, .threads = threads}, error);
    EXPECT_TRUE(scene) << error;
    if (!scene) return {};
    trace::TraceOptions options;
    options.threads = threads;
    options.background = white;
    for (int i = 0; i < 3; ++i) options.light[i] = light[i];
    return trace::trace_picture(*scene, camera, options);
}

Bounds box_of(float lo, float hi) {
    Bounds b;
    b.add({lo, lo, lo});
    b.add({hi, hi, hi});
    return b;
}

// How much of a picture on white is covered, with partly covered pixels counted by their share:
// the mean darkness.
double coverage(const Image &img) {
    double sum = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgb8 p = img.at(x, y);
            sum += 765 - (p.r + p.g + p.b);
        }
    return sum / (765.0 * img.width * img.height);
}

TEST(TracedPicture, thicker_strands_cover_more_of_the_picture_and_a_taper_less) {
    DrawData d;
    add_patch(d, -1, 1, 12, 1.5f, 1);
    const Camera front = fit_camera(box_of(-1, 1.5f), *view_named("front"), 160, 120);
    const double light[3] = {0.3, 0.8, 0.5};
    double last = 0;
    for (double width : {0.002, 0.008, 0.02, 0.05}) {
        SCOPED_TRACE(width);
        const double c = coverage(trace(d, width, front, light));
        EXPECT_GT(c, last * 1.5);  // the strands stand apart: their cover grows with their width
        last = c;
    }
    const double tapered = coverage(trace(d, 0.05, front, light, 1, 0.9));
    EXPECT_LT(tapered, last * 0.8);
    EXPECT_GT(tapered, last * 0.3);
}

// Mean brightness of the pixels where the ground's points (x, 0, z) for x, z in the box land.
double ground_brightness(const Image &img, const Camera &cam, float x0, float x1, float z0, float z1) {
    double sum = 0;
    int n = 0;
    for (float x = x0; x <= x1; x += 0.05f)
        for (float z = z0; z <= z1; z += 0.05f) {
            double px = 0, py = 0;
            if (!project_point(cam, {x, 0, z}, px, py)) continue;
            const Rgb8 p = img.at(int(px), int(py));
            sum += p.r + p.g + p.b;
            ++n;
        }
    return n ? sum / n : 0;
}

TEST(TracedPicture, a_patch_of_hair_shadows_the_ground_beside_it_on_the_side_away_from_the_light) {
    DrawData d;
    add_ground(d);
    add_patch(d, -0.5f, 0.5f, 20, 1.0f);
    // Seen from the top, lit from +x at 45 degrees: the shadow falls on x from -1.5 to -0.5.
    const Camera top = fit_camera(box_of(-2, 2), *view_named("top"), 200, 200);
    const double light[3] = {0.7071, 0.7071, 0};
    const Image with_hair = trace(d, 0.04, top, light);
    const double shadowed = ground_brightness(with_hair, top, -1.2f, -0.6f, -0.4f, 0.4f);
    const double lit = ground_brightness(with_hair, top, 0.6f, 1.2f, -0.4f, 0.4f);
    EXPECT_LT(shadowed, lit * 0.8) << shadowed << " against " << lit;

    // Without the hair the two sides look alike.
    DrawData bare;
    add_ground(bare);
    const Image without = trace(bare, 0.02, top, light);
    const double left = ground_brightness(without, top, -1.2f, -0.6f, -0.4f, 0.4f);
    const double right = ground_brightness(without, top, 0.6f, 1.2f, -0.4f, 0.4f);
    EXPECT_NEAR(left, right, right * 0.02);
}

// Hair lit from nearly the way it points (grass under a high sun, fur towards the light): the
// rays towards the light leave the strand's own side, so it is not in its own shadow.
TEST(TracedPicture, a_strand_lit_nearly_along_its_length_is_not_in_its_own_shadow) {
    DrawData d;
    d.begin_strip({0.9f, 0.8f, 0.3f});
    for (int j = 0; j <= 3; ++j) d.add_point({0, 2.0f * float(j) / 3, 0});
    const Camera front = fit_camera(box_of(-1, 2), *view_named("front"), 120, 120);
    const auto brightness = [&](double degrees_from_tip) {
        const double a = degrees_from_tip * 3.14159265358979 / 180;
        const double light[3] = {0, std::cos(a), std::sin(a)};  // tilted towards the eye
        const Image img = trace(d, 0.1, front, light);
        double sum = 0;
        int n = 0;
        for (float y = 0.3f; y <= 1.7f; y += 0.1f) {
            double px = 0, py = 0;
            if (!project_point(front, {0, y, 0}, px, py)) continue;
            const Rgb8 p = img.at(int(px), int(py));
            sum += p.r + p.g + p.b;
            ++n;
        }
        return n ? sum / n : 0;
    };
    const double across = brightness(90);
    for (double degrees : {4.0, 8.0, 15.0, 30.0}) {
        SCOPED_TRACE(degrees);
        EXPECT_GT(brightness(degrees), across * 0.75);
    }
}

// Two patches of hair that lean alike, one towards the sun and one away, seen alike from the
// front and above: the one that leans towards it catches more light, as the slope of a grassed mound
// that faces the sun does, though each of its strands is lit more along its length.
TEST(TracedPicture, hair_leaning_towards_the_light_is_brighter_than_hair_leaning_away) {
    DrawData d;
    const float lean = 0.6f;  // about 30 degrees from upright, along x
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 14; ++i)
            for (int k = 0; k < 14; ++k) {
                const float x = side * 1.1f + (float(i) - 6.5f) * 0.06f, z = (float(k) - 6.5f) * 0.06f;
                d.begin_strip({0.3f, 0.5f, 0.14f});
                for (int j = 0; j <= 3; ++j) {
                    const float t = float(j) / 3;
                    d.add_point({x + side * lean * t, t, z});
                }
            }
    const Camera view = fit_camera(box_of(-2.5f, 2.5f), {0, 35}, 200, 200);
    const double light[3] = {0.643, 0.766, 0};  // from +x, 50 degrees high
    const Image img = trace(d, 0.03, view, light);
    const auto mean_over = [&](float x0, float x1) {
        double sum = 0;
        int n = 0;
        for (float x = x0; x <= x1; x += 0.04f)
            for (float z = -0.3f; z <= 0.3f; z += 0.04f) {
                double px = 0, py = 0;
                if (!project_point(view, {x, 0.5f, z}, px, py)) continue;
                const Rgb8 p = img.at(int(px), int(py));
                if (p.b > 200) continue;  // the white background between the strands
                sum += p.r + p.g + p.b;
                ++n;
            }
        EXPECT_GT(n, 20);
        return n ? sum / n : 0;
    };
    // The patches' middles, halfway up the strands.
    const double towards = mean_over(1.1f + 0.3f - 0.25f, 1.1f + 0.3f + 0.25f);
    const double away = mean_over(-1.1f - 0.3f - 0.25f, -1.1f - 0.3f + 0.25f);
    EXPECT_GT(towards, away) << towards << " against " << away;  // the fibre term alone makes it a fifth darker
}

// A 2 x 2 texture on a quad facing the camera: red and blue on top, and below, one texel clear
// (alpha 0) and one green.
TEST(TracedPicture, shows_textures_and_lets_rays_through_their_clear_texels) {
    DrawData d;
    auto texture = std::make_shared<TextureImage>();
    texture->width = texture->height = 2;
    texture->rgba = {0,   0, 0, 0,   0, 200, 0,   255,  // the bottom row first
                     200, 0, 0, 255, 0, 0,   200, 255};
    d.textures.push_back(texture);
    for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        DrawVertex v;
        v.p = {x, y, 0};
        v.n = {0, 0, 1};
        v.u = (x + 1) / 2;
        v.v = (y + 1) / 2;
        d.vertices.push_back(v);
    }
    d.add_triangle(0, 1, 2, 0);
    d.add_triangle(0, 2, 3, 0);
    const Camera front = fit_camera(box_of(-1, 1), *view_named("front"), 100, 100);
    const double light[3] = {0, 0, 1};
    const Image img = trace(d, 0.01, front, light);
    const auto at = [&](float x, float y) {
        double px = 0, py = 0;
        EXPECT_TRUE(project_point(front, {x, y, 0}, px, py));
        return img.at(int(px), int(py));
    };
    const Rgb8 red = at(-0.5f, 0.5f), blue = at(0.5f, 0.5f), green = at(0.5f, -0.5f), clear = at(-0.5f, -0.5f);
    // Each in its colour (the white highlight of a surface faced straight on lifts the others).
    const auto dominant = [](int main, int a, int b) { return main > 2 * a && main > 2 * b; };
    EXPECT_TRUE(dominant(red.r, red.g, red.b)) << int(red.r) << " " << int(red.g) << " " << int(red.b);
    EXPECT_TRUE(dominant(blue.b, blue.r, blue.g)) << int(blue.r) << " " << int(blue.g) << " " << int(blue.b);
    EXPECT_TRUE(dominant(green.g, green.r, green.b)) << int(green.r) << " " << int(green.g) << " " << int(green.b);
    EXPECT_EQ(clear, (Rgb8{255, 255, 255}));  // the white background through the hole
}

TEST(TracedPicture, is_the_same_on_one_two_and_all_threads) {
    DrawData d;
    add_ground(d, {0.3f, 0.6f, 0.2f});
    add_patch(d, -1.5f, 1.5f, 40, 0.8f);
    auto texture = std::make_shared<TextureImage>();
    texture->width = texture->height = 4;
    for (int i = 0; i < 16; ++i)
        texture->rgba.insert(texture->rgba.end(), {uint8_t(i * 16), 128, uint8_t(255 - i * 16), 255});
    d.textures.push_back(texture);
    const uint32_t base = uint32_t(d.vertices.size());
    for (auto [x, y] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.5f}, {-1.0f, 1.5f}}) {
        DrawVertex v;
        v.p = {x, y, -1.8f};
        v.n = {0, 0, 1};
        v.u = (x + 1) / 2;
        v.v = y / 1.5f;
        d.vertices.push_back(v);
    }
    d.add_triangle(base, base + 1, base + 2, 0);
    d.add_triangle(base, base + 2, base + 3, 0);

    const Camera iso = fit_camera(box_of(-2, 2), *view_named("iso"), 150, 110);
    const double light[3] = {-0.4, 0.8, 0.45};
    const Image one = trace(d, 0.01, iso, light, 1);
    for (int threads : {2, 0}) {
        SCOPED_TRACE(threads);
        const Image many = trace(d, 0.01, iso, light, threads > 0 ? threads : int(std::thread::hardware_concurrency()));
        EXPECT_TRUE(many.rgb == one.rgb);
    }
}

}  // namespace
}  // namespace zel::render
