// Normals: face normals from Newell, corner normals flat or smoothed within the crease, vertex
// normals from every polygon, zeros (never NaN) for what has no direction.
#include "support/mesh_builder.h"
#include "support/scene_checks.h"
#include "support/scene_fixture.h"
#include "topology/normals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

namespace zel::test {
namespace {

const HostCorner &corner(const host::Surface &s, size_t k) {
    HostList *cell = s.rec.corners;
    while (k-- > 0) cell = cell->next;
    return *static_cast<const HostCorner *>(cell->data);
}

// Two unit quads hinged on the edge x = 1 (vertices 1 and 2): A lies in z = 0, B is folded up by
// `fold` degrees, so their normals are `fold` degrees apart.
Mesh hinge(host::Scene &scene, double fold, uint32_t flags, std::optional<float> crease) {
    double r = fold * 3.14159265358979 / 180.0;
    float c = float(std::cos(r)), s = float(std::sin(r));
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1 + c, 0, s}, {1 + c, 1, s}},
                        {{0, 1, 2, 3}, {1, 4, 5, 2}}, flags);
    m.object->crease = crease;
    host::compute_normals(*m.object);
    return m;
}

struct HingeCase {
    const char *name;
    double fold;
    uint32_t flags;
    std::optional<float> crease;
    bool blended;  // shared corners take the normalised sum of both faces
};

TEST_F(SceneFixture, corner_normals_by_shading_and_crease) {
    const HingeCase cases[] = {
        {"flat surfaces keep their face normal", 30, 0, std::nullopt, false},
        {"smooth within the default crease", 30, host::surface_smooth_flag, std::nullopt, true},
        {"smooth beyond the default crease", 90, host::surface_smooth_flag, std::nullopt, false},
        {"smooth within a wide crease", 90, host::surface_smooth_flag, 100.0f, true},
        {"smooth beyond a narrow crease", 30, host::surface_smooth_flag, 20.0f, false},
        {"smooth at exactly the crease", 45, host::surface_smooth_flag, 45.5f, true},
    };
    for (const HingeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m = hinge(scene, c.fold, c.flags, c.crease);
        double r = c.fold * 3.14159265358979 / 180.0;
        double bx = -std::sin(r), bz = std::cos(r);
        expect_near(m.surfaces[0]->rec.normal, 0, 0, 1);
        expect_near(m.surfaces[1]->rec.normal, bx, 0, bz);

        double len = std::sqrt(bx * bx + (1 + bz) * (1 + bz));
        double sx = bx / len, sz = (1 + bz) / len;  // the blend of both faces
        // A's corners 1 and 2 and B's corners 0 and 3 sit on the shared vertices.
        for (size_t k : {1, 2}) {
            if (c.blended)
                expect_near(corner(*m.surfaces[0], k).normal, sx, 0, sz);
            else
                expect_near(corner(*m.surfaces[0], k).normal, 0, 0, 1);
        }
        for (size_t k : {0, 3}) {
            if (c.blended)
                expect_near(corner(*m.surfaces[1], k).normal, sx, 0, sz);
            else
                expect_near(corner(*m.surfaces[1], k).normal, bx, 0, bz);
        }
        // Unshared corners have only their own face.
        expect_near(corner(*m.surfaces[0], 0).normal, 0, 0, 1);
        expect_near(corner(*m.surfaces[1], 1).normal, bx, 0, bz);
        // Vertex normals blend every polygon, whatever the crease.
        expect_near(m.vertices[1]->rec.normal, sx, 0, sz);
        expect_near(m.vertices[0]->rec.normal, 0, 0, 1);
        expect_near(m.vertices[4]->rec.normal, bx, 0, bz);
    }
}

TEST_F(SceneFixture, newell_normal_of_a_non_planar_quad_is_the_best_fit) {
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, {{0, 1, 2, 3}});
    host::compute_normals(*m.object);
    // Newell sum: (-1, -1, 2) -> normalised.
    double l = std::sqrt(6.0);
    expect_near(m.surfaces[0]->rec.normal, -1 / l, -1 / l, 2 / l);
}

TEST_F(SceneFixture, degenerate_surfaces_and_lines_get_zero_normals_and_leave_neighbours_alone) {
    // Surface 0 is a good triangle, surface 1 a collinear quad on its vertices 0 and 1, surface 2
    // a line through vertex 0. Everything smooth.
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 5}},
                        {{0, 1, 2}, {0, 1, 3, 4}, {0, 5}}, host::surface_smooth_flag);
    scene.set_surface_type(m.surfaces[2], host::surface_line);
    host::compute_normals(*m.object);
    expect_near(m.surfaces[1]->rec.normal, 0, 0, 0);
    expect_near(m.surfaces[2]->rec.normal, 0, 0, 0);
    for (size_t k = 0; k < 4; ++k) expect_near(corner(*m.surfaces[1], k).normal, 0, 0, 0);
    for (size_t k = 0; k < 2; ++k) expect_near(corner(*m.surfaces[2], k).normal, 0, 0, 0);
    for (size_t k = 0; k < 3; ++k) expect_near(corner(*m.surfaces[0], k).normal, 0, 0, 1);
    expect_near(m.vertices[0]->rec.normal, 0, 0, 1);
    expect_near(m.vertices[4]->rec.normal, 0, 0, 0);
    expect_near(m.vertices[5]->rec.normal, 0, 0, 0);
}

TEST_F(SceneFixture, non_finite_positions_give_zero_normals_never_nan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {nan, 0, 0}, {0, inf, 0}},
                        {{0, 1, 2}, {0, 1, 3}, {0, 4, 2}}, host::surface_smooth_flag);
    host::compute_normals(*m.object);
    expect_near(m.surfaces[0]->rec.normal, 0, 0, 1);
    expect_near(m.surfaces[1]->rec.normal, 0, 0, 0);
    expect_near(m.surfaces[2]->rec.normal, 0, 0, 0);
    for (host::Surface *s : m.surfaces)
        for (size_t k = 0; k < 3; ++k) {
            const HostPoint3 &n = corner(*s, k).normal;
            EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        }
    expect_near(m.vertices[0]->rec.normal, 0, 0, 1);
    expect_near(m.vertices[3]->rec.normal, 0, 0, 0);
}

// A closed box, smooth, with the default crease: its faces meet at 90 degrees, so every corner
// keeps its own face normal while each vertex blends three faces.
TEST_F(SceneFixture, smooth_box_keeps_its_edges_sharp) {
    Mesh m = build_mesh(scene,
                        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                        {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}},
                        host::surface_smooth_flag);
    host::compute_normals(*m.object);
    for (host::Surface *s : m.surfaces)
        for (size_t k = 0; k < 4; ++k) {
            const HostPoint3 &n = corner(*s, k).normal;
            expect_near(n, s->rec.normal.x, s->rec.normal.y, s->rec.normal.z);
        }
    double t = 1 / std::sqrt(3.0);
    expect_near(m.vertices[6]->rec.normal, t, t, t);
    expect_near(m.vertices[0]->rec.normal, -t, -t, -t);
}

// Seeded bumpy grids with a many-sided fan in the middle: compute_normals, which settles whole
// vertices at once where it can, against the plain per-corner rule, bit for bit.
TEST_F(SceneFixture, smooth_corners_match_the_plain_rule_on_random_meshes) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> bump(-0.6f, 0.6f);
    const float creases[] = {0.5f, 20, 45, 61, 89.9f, 135, 179, 180, 250};
    size_t grouped = 0, plain = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int n = 8;
        float roughness = float(round % 4) * 0.5f;
        std::vector<Point> points;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) points.push_back({float(x), float(y), roughness * bump(random)});
        std::vector<std::vector<int>> faces;
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x) {
                int a = y * n + x;
                if (x == 3 && y == 3) continue;  // the fan takes this cell
                faces.push_back({a, a + 1, a + n + 1, a + n});
            }
        // A fan of 24 triangles around a centre inside cell (3, 3), on its own ring.
        int centre = int(points.size());
        points.push_back({3.5f, 3.5f, roughness * bump(random)});
        int ring = int(points.size());
        for (int k = 0; k < 24; ++k) {
            double a = k * 6.283185307 / 24;
            points.push_back({3.5f + 0.4f * float(std::cos(a)), 3.5f + 0.4f * float(std::sin(a)), roughness * bump(random)});
        }
        for (int k = 0; k < 24; ++k) faces.push_back({centre, ring + k, ring + (k + 1) % 24});

        Mesh m = build_mesh(scene, points, faces, host::surface_smooth_flag);
        m.object->crease = creases[size_t(round) % std::size(creases)];
        host::compute_normals(*m.object);
        double cos_crease = host::crease_cosine(*m.object);
        for (host::Surface *s : m.surfaces)
            for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
                const HostCorner *c = static_cast<const HostCorner *>(cell->data);
                const host::Vertex *v = host::vertex_of(c->vertex);
                HostPoint3 want = host::smooth_corner_normal(*m.object, *s, *v, cos_crease);
                ASSERT_EQ(c->normal.x, want.x);
                ASSERT_EQ(c->normal.y, want.y);
                ASSERT_EQ(c->normal.z, want.z);
                (v->one_crease_group ? grouped : plain) += 1;
            }
    }
    EXPECT_GT(grouped, 0u);
    EXPECT_GT(plain, 0u);
}

}  // namespace
}  // namespace zel::test

namespace zel::test {
namespace {

// A polygon that becomes a line loses its shading: the line-only shortcut must still clear
// the normals left from before.
TEST_F(SceneFixture, normals_of_a_polygon_turned_line_are_cleared) {
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, host::surface_smooth_flag);
    host::compute_normals(*m.object);
    expect_near(m.vertices[0]->rec.normal, 0, 0, 1);
    scene.set_surface_type(m.surfaces[0], host::surface_line);
    host::compute_normals(*m.object);
    expect_near(m.surfaces[0]->rec.normal, 0, 0, 0);
    expect_near(m.vertices[0]->rec.normal, 0, 0, 0);
    for (size_t k = 0; k < 3; ++k) expect_near(corner(*m.surfaces[0], k).normal, 0, 0, 0);
}

}  // namespace
}  // namespace zel::test

namespace zel::test {
namespace {

// Every normal of an object, as bits, in list order: faces, corners, vertices.
std::vector<uint32_t> normal_bits(const host::Object &o) {
    std::vector<uint32_t> bits;
    auto put = [&](const HostPoint3 &n) {
        for (float f : {n.x, n.y, n.z}) {
            uint32_t b;
            std::memcpy(&b, &f, sizeof b);
            bits.push_back(b);
        }
    };
    for (const host::Surface *s : o.surfaces) {
        put(s->rec.normal);
        for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next)
            put(static_cast<const HostCorner *>(cell->data)->normal);
    }
    for (const host::Vertex *v : o.vertices) put(v->rec.normal);
    return bits;
}

void scribble_normals(host::Object &o) {
    for (host::Surface *s : o.surfaces) {
        s->rec.normal = {7, 7, 7};
        for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next)
            static_cast<HostCorner *>(cell->data)->normal = {7, 7, 7};
    }
    for (host::Vertex *v : o.vertices) v->rec.normal = {7, 7, 7};
    o.normals_zero = false;
}

// A bumpy seeded grid of smooth and flat quads and triangles, with lines and a degenerate
// polygon among them, large enough for many chunks: every thread count gives the bits of one
// thread. Then the same object turned to lines only, whose normals are cleared in parallel.
TEST_F(SceneFixture, normals_are_the_same_bits_for_every_thread_count) {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> bump(-0.4f, 0.4f);
    const int n = 160;
    std::vector<Point> points;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) points.push_back({float(x), float(y), bump(random)});
    std::vector<std::vector<int>> faces;
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            const int a = y * n + x;
            if ((x + y) % 5 == 0) {
                faces.push_back({a, a + 1, a + n + 1});
                faces.push_back({a, a + n + 1, a + n});
            } else {
                faces.push_back({a, a + 1, a + n + 1, a + n});
            }
        }
    faces.push_back({0, 0, 0});  // degenerate
    Mesh m = build_mesh(scene, points, faces, host::surface_smooth_flag);
    for (size_t i = 0; i < m.surfaces.size(); i += 3) m.surfaces[i]->flags = 0;  // flat
    for (size_t i = 1; i < m.surfaces.size(); i += 97) scene.set_surface_type(m.surfaces[i], host::surface_line);
    m.object->crease = 40.0f;

    host::compute_normals(*m.object, 1);
    const std::vector<uint32_t> one = normal_bits(*m.object);
    for (const int threads : {2, 3, 8}) {
        scribble_normals(*m.object);
        host::compute_normals(*m.object, threads);
        EXPECT_TRUE(normal_bits(*m.object) == one) << threads << " threads";
    }

    for (host::Surface *s : m.surfaces) scene.set_surface_type(s, host::surface_line);
    for (const int threads : {1, 2, 3, 8}) {
        scribble_normals(*m.object);
        host::compute_normals(*m.object, threads);
        for (uint32_t b : normal_bits(*m.object)) ASSERT_EQ(b, 0u) << threads << " threads";
        EXPECT_TRUE(m.object->normals_zero);
    }
}

// A mesh as the readers' fill makes it (Scene::fill_object), its vertex users not linked.
struct FillSource {
    std::vector<Point> points;
    std::vector<std::vector<int>> faces;
    std::vector<uint32_t> flags;
    std::vector<size_t> first;  // each face's first ref

    static HostPoint3 position(const void *s, size_t i) {
        const Point &p = static_cast<const FillSource *>(s)->points[i];
        return {p.x, p.y, p.z};
    }
    static host::FillSurface surface(const void *s, size_t i) {
        const FillSource &f = *static_cast<const FillSource *>(s);
        return {f.flags[i], 0, f.first[i], uint32_t(f.faces[i].size())};
    }
    static host::FillRef ref(const void *s, size_t k) {
        const FillSource &f = *static_cast<const FillSource *>(s);
        const size_t face = size_t(std::upper_bound(f.first.begin(), f.first.end(), k) - f.first.begin()) - 1;
        const int v = f.faces[face][k - f.first[face]];
        return {uint32_t(v), float(k - f.first[face]), float(v)};
    }
};

// The normals of a filled object, whose users are found without linking them, against the
// same mesh made one item at a time, bit for bit, on every thread count: seeded bumpy grids of
// smooth and flat quads with a fan, a polygon naming a vertex twice and a line, at several
// creases.
TEST(NormalsOfAFill, are_the_bits_of_the_mesh_made_one_by_one) {
    std::mt19937 random(31);
    std::uniform_real_distribution<float> bump(-0.5f, 0.5f);
    for (const float crease : {1.0f, 30.0f, 61.0f, 179.0f}) {
        SCOPED_TRACE(crease);
        FillSource f;
        const int n = 60;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) f.points.push_back({float(x), float(y), bump(random)});
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x) {
                const int a = y * n + x;
                if (x == 5 && y == 5) continue;  // the fan's cell
                if (x == 9 && y == 2)
                    f.faces.push_back({a, a + 1, a + 1, a + n + 1, a + n});
                else
                    f.faces.push_back({a, a + 1, a + n + 1, a + n});
            }
        const int centre = int(f.points.size());
        f.points.push_back({5.5f, 5.5f, bump(random)});
        for (int k = 0; k < 16; ++k) {
            const double a = k * 6.283185307 / 16;
            f.points.push_back({5.5f + 0.4f * float(std::cos(a)), 5.5f + 0.4f * float(std::sin(a)), bump(random)});
        }
        for (int k = 0; k < 16; ++k) f.faces.push_back({centre, centre + 1 + k, centre + 1 + (k + 1) % 16});
        f.faces.push_back({0, 1, 2});
        for (size_t i = 0; i < f.faces.size(); ++i) {
            f.flags.push_back(i + 1 == f.faces.size() ? host::surface_line : i % 3 != 0 ? host::surface_smooth_flag : 0u);
            f.first.push_back(i == 0 ? 0 : f.first[i - 1] + f.faces[i - 1].size());
        }

        host::Scene made_one_by_one;
        Mesh m = build_mesh(made_one_by_one, f.points, f.faces);
        for (size_t i = 0; i < m.surfaces.size(); ++i) m.surfaces[i]->flags = f.flags[i];
        m.object->crease = crease;
        host::compute_normals(*m.object, 1);
        const std::vector<uint32_t> want = normal_bits(*m.object);
        for (const int threads : {1, 3, 8}) {
            host::Scene filled;
            host::Object *o = filled.new_object();
            ASSERT_TRUE(filled.fill_object(o, {f.points.size(), f.faces.size(), &f, FillSource::position,
                                               FillSource::surface, FillSource::ref}, threads));
            o->crease = crease;
            host::compute_normals(*o, threads);
            EXPECT_TRUE(normal_bits(*o) == want) << threads << " threads";
            EXPECT_EQ(filled.live_user_cells(), 0u);
        }
    }
}

}  // namespace
}  // namespace zel::test
