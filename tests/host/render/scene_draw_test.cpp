// From a scene to draw data and pictures: what draws, in which colour, and where it lands.
#include "render/scene_draw.h"
#include "render/scene_picture.h"
#include "io/model_file.h"
#include "render/png_file.h"
#include "render/rasteriser.h"
#include "topology/normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <array>
#include <initializer_list>

namespace zel::render {
namespace {

using host::Object;
using host::Scene;
using render::Colour;

const std::string head_model = std::string(ZEL_SOURCE_DIR) + "/tests/host/gui/models/head.ac";

// head.ac: a unit box "head" (material skin) on a 4 x 4 square "ground" (grass) at y = -1.
struct HeadScene {
    Scene scene;
    Object *head = nullptr, *ground = nullptr;
    HeadScene() {
        host::LoadResult r = host::load_model(head_model, scene);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(scene.world()->children.size(), 2u);
        if (scene.world()->children.size() == 2) {
            head = scene.world()->children[0];
            ground = scene.world()->children[1];
        }
    }
    // An object of line surfaces, each through the given points (one strand per list).
    Object *add_lines(std::initializer_list<std::initializer_list<render::Vec3f>> strands,
                      uint32_t type = host::surface_line) {
        Object *o = scene.new_object();
        for (const auto &points : strands) {
            host::Surface *s = scene.new_surface();
            scene.add_surface_tail(o, s);
            for (const render::Vec3f &p : points) {
                host::Vertex *v = scene.new_vertex(p.x, p.y, p.z);
                scene.add_vertex_tail(o, v);
                scene.surface_add_corner(s, v, 0, 0);
            }
            scene.set_surface_type(s, type);
        }
        scene.attach(scene.world(), o);
        return o;
    }
    // A tube of four sides and two segments standing at x, wound outwards, as its own object.
    Object *add_tube(float x) {
        Object *o = scene.new_object();
        host::Vertex *ring[3][4];
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 4; ++j) {
                const float a = float(j) * 1.5707963f;
                ring[r][j] = scene.new_vertex(x + 0.05f * std::cos(a), 0.5f + 0.2f * float(r), 0.05f * std::sin(a));
                scene.add_vertex_tail(o, ring[r][j]);
            }
        for (int r = 0; r < 2; ++r)
            for (int j = 0; j < 4; ++j) {
                host::Surface *s = scene.new_surface();
                scene.add_surface_tail(o, s);
                for (host::Vertex *v : {ring[r][j], ring[r + 1][j], ring[r + 1][(j + 1) % 4], ring[r][(j + 1) % 4]})
                    scene.surface_add_corner(s, v, 0, 0);
            }
        scene.attach(scene.world(), o);
        host::compute_normals(*o);
        return o;
    }
    // A small square at height y as an object of its own (like a piece of tube hair).
    Object *add_quad(float y) {
        Object *o = scene.new_object();
        host::Surface *s = scene.new_surface();
        scene.add_surface_tail(o, s);
        for (auto [x, z] : {std::pair{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}}) {
            host::Vertex *v = scene.new_vertex(x, y, z);
            scene.add_vertex_tail(o, v);
            scene.surface_add_corner(s, v, 0, 0);
        }
        scene.attach(scene.world(), o);
        host::compute_normals(*o);
        return o;
    }
};

bool same(Colour a, Colour b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 1e-6f; }

const Colour skin{0.8f, 0.6f, 0.5f}, grass{0.3f, 0.6f, 0.3f};

bool same(render::Rgba8 a, Colour b) {
    const render::Rgba8 c = render::to_rgba8(b);
    return a.r == c.r && a.g == c.g && a.b == c.b;
}

// The corners of triangle t.
const render::DrawVertex &corner(const render::DrawData &d, size_t t, int k) { return d.vertices[d.indices[t * 3 + size_t(k)]]; }

int count_triangles(const render::DrawData &d, Colour c) {
    int n = 0;
    for (size_t t = 0; t < d.triangle_count(); ++t) n += same(corner(d, t, 0).colour, c);
    return n;
}

TEST(SceneDraw, polygons_become_triangles_in_their_material_colours) {
    HeadScene s;
    render::DrawData d;
    scene_draw_data(s.scene, {}, d);
    EXPECT_EQ(d.triangle_count(), 14u);  // six quads and one
    EXPECT_EQ(count_triangles(d, skin), 12);
    EXPECT_EQ(count_triangles(d, grass), 2);
    EXPECT_TRUE(d.strips.empty());
    ASSERT_EQ(d.batches.size(), 1u);  // no textures: one run
    EXPECT_EQ(d.batches[0].count, 42u);
    // Flat quads carry their face normal: the ground's points along y. A flat box shares no
    // corner between its faces (6 x 4), the ground's quad shares its diagonal (4).
    for (size_t t = 0; t < d.triangle_count(); ++t) {
        if (!same(corner(d, t, 0).colour, grass)) continue;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(corner(d, t, k).n.y), 1.0f, 1e-6f);
    }
    EXPECT_EQ(d.vertices.size(), 24u + 4u);
}

TEST(SceneDraw, corners_share_a_vertex_only_when_normal_texture_place_and_colour_agree) {
    // Two quads side by side over one shared edge, in one object: smooth, they share the edge's
    // two vertices (6 draw vertices); flat and folded, each keeps its own (8).
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "smooth" : "flat and folded");
        Scene scene;
        Object *o = scene.new_object();
        const float pts[6][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, smooth ? 0.0f : 1.0f}, {0, 1, 0}, {1, 1, 0}, {2, 1, smooth ? 0.0f : 1.0f}};
        host::Vertex *v[6];
        for (int i = 0; i < 6; ++i) {
            v[i] = scene.new_vertex(pts[i][0], pts[i][1], pts[i][2]);
            scene.add_vertex_tail(o, v[i]);
        }
        for (auto quad : {std::array{0, 1, 4, 3}, std::array{1, 2, 5, 4}}) {
            host::Surface *surface = scene.new_surface();
            scene.add_surface_tail(o, surface);
            for (int i : quad) scene.surface_add_corner(surface, v[i], float(pts[i][0]) / 2, float(pts[i][1]));
            if (smooth) surface->flags |= host::surface_smooth_flag;
        }
        o->crease = 10;
        scene.attach(scene.world(), o);
        host::compute_normals(*o);
        render::DrawData d;
        scene_draw_data(scene, {}, d);
        EXPECT_EQ(d.triangle_count(), 4u);
        EXPECT_EQ(d.vertices.size(), smooth ? 6u : 8u);
    }
}

TEST(SceneDraw, textures_come_with_their_repeat_and_offset_and_a_missing_one_draws_without) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zel_scene_draw_textures";
    std::filesystem::create_directories(dir);
    render::Image picture(2, 2, {200, 10, 10});
    std::string error;
    ASSERT_TRUE(render::write_png(picture, (dir / "red.png").string(), error)) << error;
    render::TextureSet textures((dir / "model.ac").string());

    HeadScene s;
    for (host::Surface *surface : s.head->surfaces)
        for (HostList *cell = surface->rec.corners; cell; cell = cell->next) {
            static_cast<HostCorner *>(cell->data)->u = 1;
            static_cast<HostCorner *>(cell->data)->v = 0.5f;
        }
    s.head->texture = "red.png";
    s.head->texrep[0] = 2;
    s.head->texrep[1] = 3;
    s.head->texoff[0] = 0.5f;
    s.head->texoff[1] = -1;
    s.ground->texture = "missing.png";
    Object *quad = s.add_quad(2);
    quad->texture = "missing.png";
    render::DrawData d;
    scene_draw_data(s.scene, {}, d, &textures);

    ASSERT_EQ(d.textures.size(), 1u);
    EXPECT_EQ(d.textures[0]->width, 2);
    ASSERT_EQ(d.batches.size(), 2u);  // the head with its texture, then the rest without
    EXPECT_EQ(d.batches[0].texture, 0);
    EXPECT_EQ(d.batches[0].count, 36u);
    EXPECT_EQ(d.batches[1].texture, -1);
    EXPECT_EQ(d.batches[1].count, 12u);
    // The head's corners at (1, 0.5): scaled by the repeat, moved by the offset.
    for (uint32_t i = 0; i < 36; ++i) {
        EXPECT_EQ(d.vertices[d.indices[i]].u, 2.5f);
        EXPECT_EQ(d.vertices[d.indices[i]].v, 0.5f);
    }
    // Two objects name the missing file: one warning.
    const std::vector<std::string> warnings = textures.take_warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("missing.png"), std::string::npos) << warnings[0];
    // Without a texture set nothing is textured.
    scene_draw_data(s.scene, {}, d);
    EXPECT_TRUE(d.textures.empty());
    ASSERT_EQ(d.batches.size(), 1u);
}

TEST(SceneDraw, lines_become_strips_and_closed_lines_closed_strips) {
    HeadScene s;
    s.add_lines({{{0, 0.5f, 0}, {0, 0.8f, 0}, {0.1f, 1.0f, 0}}, {{0.2f, 0.5f, 0}, {0.2f, 0.9f, 0}}});
    s.add_lines({{{0, 2, 0}, {1, 2, 0}, {1, 2, 1}}}, host::surface_closed_line);
    render::DrawData d;
    scene_draw_data(s.scene, {}, d);
    ASSERT_EQ(d.strips.size(), 3u);
    EXPECT_EQ(d.strips[0].count, 3u);
    EXPECT_EQ(d.strips[1].count, 2u);
    EXPECT_FALSE(d.strips[0].closed);
    EXPECT_TRUE(d.strips[2].closed);
    EXPECT_EQ(d.line_points.size(), 8u);
    EXPECT_FLOAT_EQ(d.line_points[d.strips[1].first].x, 0.2f);
}

TEST(SceneDraw, the_window_style_tells_selection_and_hair_apart) {
    // Which colour the head, a line object and a polygon object get, by style and by what
    // marks the polygon object as hair.
    struct Row {
        const char *what;
        bool show_selection, show_hair;
        const char *name;
        const char *data;
        bool quad_is_hair;
    };
    const Row rows[] = {
        {"materials only", false, false, "", nullptr, false},
        {"selection only", true, false, "", nullptr, false},
        {"hair by settings block", true, true, "", "// Zel settings (1.0.1)\nsegments 3\n", true},
        {"hair by name", true, true, "Zel", nullptr, true},
        {"another data field", true, true, "tube", "// Someone else's notes", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        HeadScene s;
        s.scene.select_object(s.head);
        s.add_lines({{{0, 0.5f, 0}, {0, 1, 0}}});
        Object *quad = s.add_quad(2);
        quad->name = r.name;
        if (r.data) quad->data = r.data;
        SceneDrawStyle style;
        style.show_selection = r.show_selection;
        style.show_hair = r.show_hair;
        render::DrawData d;
        scene_draw_data(s.scene, style, d);
        EXPECT_EQ(count_triangles(d, style.selected), r.show_selection ? 12 : 0);
        // New surfaces take material 0, the model's skin.
        EXPECT_EQ(count_triangles(d, skin), (r.show_selection ? 0 : 12) + (r.quad_is_hair ? 0 : 2));
        EXPECT_EQ(count_triangles(d, style.hair), r.quad_is_hair ? 2 : 0);
        ASSERT_EQ(d.strips.size(), 1u);
        EXPECT_TRUE(same(d.strips[0].colour, r.show_hair ? style.hair : skin));
    }
}

TEST(SceneDraw, the_window_tints_the_selection_outlines_its_border_and_lightens_the_preview) {
    HeadScene s;
    // The head's front (corners 4 5 6 7) and top (7 6 2 3) share the edge from 6 to 7.
    s.scene.select_surface(s.head->surfaces[0], true);
    s.scene.select_surface(s.head->surfaces[4], true);
    SceneDrawStyle style;
    style.show_selection = true;
    style.selection_share = 0.3f;
    style.preview = s.ground;
    render::DrawData d;
    scene_draw_data(s.scene, style, d);
    EXPECT_EQ(count_triangles(d, selected_look(skin, style)), 4);
    EXPECT_EQ(count_triangles(d, skin), 8);
    EXPECT_EQ(count_triangles(d, preview_look(grass, style)), 2);
    EXPECT_EQ(count_triangles(d, grass), 0);
    // The border of the two faces: six edges, not the one they share, in the selection's colour.
    ASSERT_EQ(d.strips.size(), 6u);
    for (const render::LineStrip &strip : d.strips) {
        EXPECT_TRUE(same(strip.colour, style.selected));
        ASSERT_EQ(strip.count, 2u);
        const render::Vec3f a = d.line_points[strip.first], b = d.line_points[strip.first + 1];
        const bool shared = a.y == 0.5f && b.y == 0.5f && a.z == 0.5f && b.z == 0.5f;
        EXPECT_FALSE(shared) << a.x << " " << a.y << " " << a.z;
    }
    // A full share fills the selection with its colour and draws no border, as before.
    style.selection_share = 1;
    scene_draw_data(s.scene, style, d);
    EXPECT_EQ(count_triangles(d, style.selected), 4);
    EXPECT_TRUE(d.strips.empty());
}

TEST(SceneDraw, objects_added_by_a_zel_undo_step_are_hair_and_hidden_objects_do_not_draw) {
    HeadScene s;
    Object *o = s.scene.new_object();
    s.scene.add_undoable_object("zel", o);
    EXPECT_TRUE(is_hair_object(s.scene, *o));
    EXPECT_FALSE(is_hair_object(s.scene, *s.head));
    s.head->hidden = true;
    render::DrawData d;
    scene_draw_data(s.scene, {}, d);
    EXPECT_EQ(d.triangle_count(), 2u);
}

TEST(SceneDraw, only_tubes_the_plug_in_made_are_one_sided) {
    // The undo step or the settings block says the plug-in made it, a name says nothing; and
    // only tubes are closed around, a lone quad (a ribbon's segment) is not.
    HeadScene s;
    Object *grown = s.add_tube(0), *settings = s.add_tube(1), *named = s.add_tube(2), *ribbon = s.add_quad(3);
    s.scene.detach(grown);
    s.scene.add_undoable_object("zel", grown);
    settings->data = "// Zel settings (1.0.1)\nsides 4\n";
    named->name = "zel";
    ribbon->data = settings->data;
    render::DrawData d;
    scene_draw_data(s.scene, {}, d);
    std::vector<std::pair<uint32_t, bool>> batches;  // triangles a batch, one-sided?
    for (const render::TriangleBatch &b : d.batches) batches.emplace_back(b.count / 3, b.one_sided);
    // The head and ground, then the settings tube, the named tube with the ribbon, and the
    // grown tube last (the undo step put it at the end of the world's children).
    EXPECT_EQ(batches, (std::vector<std::pair<uint32_t, bool>>{{14, false}, {16, true}, {18, false}, {16, true}}));
}

TEST(SceneDraw, counts_for_the_status_line) {
    HeadScene s;
    s.scene.select_object(s.ground);
    const SceneCounts n = count_scene(s.scene);
    EXPECT_EQ(n.objects, 2u);
    EXPECT_EQ(n.vertices, 12u);
    EXPECT_EQ(n.surfaces, 7u);
    EXPECT_EQ(n.selected, 1u);
}

TEST(ScenePicture, hair_on_top_of_the_head_shows_above_it_in_the_front_view) {
    HeadScene s;
    // A tuft of vertical strands on the head's top face, up to y = 1.5.
    for (int i = 0; i < 20; ++i) {
        const float x = -0.45f + 0.9f * float(i) / 19;
        s.add_lines({{{x, 0.5f, 0}, {x, 1.0f, 0}, {x, 1.5f, 0}}});
    }
    const std::string path = (std::filesystem::temp_directory_path() / "zel_scene_picture.png").string();
    PictureOptions options;
    options.width = 200;
    options.height = 150;
    options.angles = *render::view_named("front");
    options.show_hair = true;
    options.look.strand_width = 0.04;  // a few pixels, so that the strands show in their colour
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(write_scene_picture(s.scene, options, path, error, notes)) << error;
    EXPECT_TRUE(notes.empty()) << notes[0];
    render::Image img;
    ASSERT_TRUE(render::read_png(path, img, error)) << error;
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 150);

    // The scene spans y from -1 to 1.5 and the camera centres it: the hair fills the top part
    // of the picture, the head the middle, and the corners are background.
    const render::Rgb8 background = render::to_rgb8(render::RenderOptions{}.background);
    auto is_hair = [](render::Rgb8 p) { return p.b > 120 && p.b > p.r + 40; };
    auto is_skin = [](render::Rgb8 p) { return p.r > 60 && p.r > p.b + 20 && p.r >= p.g; };
    int hair_top = 0, hair_bottom = 0, skin_middle = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const render::Rgb8 p = img.at(x, y);
            if (is_hair(p)) (y < img.height / 2 ? hair_top : hair_bottom)++;
            if (is_skin(p) && y > img.height / 3 && y < img.height * 4 / 5) ++skin_middle;
        }
    EXPECT_GT(hair_top, 50);
    EXPECT_EQ(hair_bottom, 0);
    EXPECT_GT(skin_middle, 200);
    for (auto [x, y] : {std::pair{0, 0}, {199, 0}, {0, 149}, {199, 149}}) EXPECT_EQ(img.at(x, y), background);
}

}  // namespace
}  // namespace zel::render
