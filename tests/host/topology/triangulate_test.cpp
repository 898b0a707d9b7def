// Triangulation: what each kind of surface gives, with the corners copied and the winding kept.
#include "support/mesh_builder.h"
#include "support/scene_fixture.h"
#include "topology/normals.h"
#include "topology/triangulate.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

namespace zel::test {
namespace {

using host::TriangleCache;
using Triple = std::array<int, 3>;

struct Vec {
    double x, y, z;
};
// Widening a before the subtraction makes the whole difference a double. In float, 3e38 - (-3e38)
// would already be infinite.
Vec sub(const HostPoint3 &a, const HostPoint3 &b) { return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z}; }
Vec cross(const Vec &a, const Vec &b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(const Vec &a, const Vec &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The polygon's area vector (half its Newell normal), the reference for the triangles' areas.
Vec area_vector(const std::vector<Point> &p) {
    Vec a{0, 0, 0};
    for (size_t i = 0; i < p.size(); ++i) {
        // The modulo pairs the last corner with the first, which closes the outline.
        const Point &c = p[i], &n = p[(i + 1) % p.size()];
        // For the unit square (0,0), (1,0), (1,1), (0,1) the z terms are 0, 0.5, 0.5 and 0, giving
        // (0, 0, 1): the length is the area and the direction follows the winding. Listed the
        // other way round, the same square gives (0, 0, -1).
        a.x += 0.5 * (double(c.y) * n.z - double(c.z) * n.y);
        a.y += 0.5 * (double(c.z) * n.x - double(c.x) * n.z);
        a.z += 0.5 * (double(c.x) * n.y - double(c.y) * n.x);
    }
    return a;
}

// The polygon corner each triangle corner was copied from: the builder sets u to its index.
Triple source_corners(const HostTriangle &t) {
    // Slots stay 0 when the list is short, and the bound on k keeps a longer list from writing
    // past the array. A wrong length therefore goes unnoticed here and is caught by the cell count
    // in expect_well_formed.
    Triple out{};
    int k = 0;
    for (HostList *cell = t.corners; cell != nullptr && k < 3; cell = cell->next)
        out[size_t(k++)] = int(static_cast<HostCorner *>(cell->data)->u);
    return out;
}

// Layout and copies every triangle must have, whatever the polygon.
void expect_well_formed(const TriangleCache &cache, const host::Surface &s) {
    // Flattened into an array so that a triangle corner's u can look up the polygon corner it came
    // from.
    std::vector<const HostCorner *> polygon;
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next)
        polygon.push_back(static_cast<const HostCorner *>(cell->data));
    for (size_t t = 0; t < cache.count; ++t) {
        const HostTriangle &tri = cache.triangles[t].rec;
        EXPECT_EQ(tri.corner_count, 3);
        EXPECT_EQ(tri.line_mark, 0);
        // Compared exactly, not within a tolerance, since the triangle has to carry the surface's
        // own normal. A NaN would fail too, as it is unequal to itself.
        EXPECT_EQ(tri.normal.x, s.rec.normal.x);
        EXPECT_EQ(tri.normal.y, s.rec.normal.y);
        EXPECT_EQ(tri.normal.z, s.rec.normal.z);
        int cells = 0;
        for (HostList *cell = tri.corners; cell != nullptr; cell = cell->next, ++cells) {
            const HostCorner *c = static_cast<const HostCorner *>(cell->data);
            // Both bounds are asserted because u indexes the array next. A failed assertion leaves
            // this helper but not the test that called it.
            ASSERT_GE(int(c->u), 0);
            ASSERT_LT(size_t(c->u), polygon.size());
            const HostCorner *from = polygon[size_t(c->u)];
            EXPECT_NE(c, from) << "triangle corners are copies";
            EXPECT_EQ(c->vertex, from->vertex);
            EXPECT_EQ(c->v, from->v);
            EXPECT_EQ(c->normal.x, from->normal.x);
            EXPECT_EQ(c->normal.y, from->normal.y);
            EXPECT_EQ(c->normal.z, from->normal.z);
        }
        // Counted by walking the list, so corner_count cannot hide a list of another length.
        EXPECT_EQ(cells, 3);
    }
}

// Planar simple polygons: the triangles wind like the polygon and cover exactly its area.
void expect_covers(const TriangleCache &cache, const std::vector<Point> &points) {
    // Needs a polygon with a non-zero area, since total divides below. That is why the collinear
    // and repeated-point cases have planar_simple off.
    Vec area = area_vector(points);
    double total = std::sqrt(dot(area, area));
    Vec unit{area.x / total, area.y / total, area.z / total};
    double sum = 0;
    for (size_t t = 0; t < cache.count; ++t) {
        Triple c = source_corners(cache.triangles[t].rec);
        HostPoint3 a{points[size_t(c[0])].x, points[size_t(c[0])].y, points[size_t(c[0])].z};
        HostPoint3 b{points[size_t(c[1])].x, points[size_t(c[1])].y, points[size_t(c[1])].z};
        HostPoint3 d{points[size_t(c[2])].x, points[size_t(c[2])].y, points[size_t(c[2])].z};
        double signed_area = 0.5 * dot(cross(sub(b, a), sub(d, a)), unit);
        // The sum alone would miss a backwards triangle. For the concave dart, a fan from corner 0
        // has areas -4 and 8, which add up to the correct 4. Zero has to pass, because the
        // straight-corner case expects the flat triangle (0, 1, 2); the slack scales with the
        // polygon's area.
        EXPECT_GE(signed_area, -1e-6 * total) << "triangle " << t << " winds backwards";
        sum += signed_area;
    }
    // A missing triangle leaves the sum short and a doubled one makes it too large.
    EXPECT_NEAR(sum, total, 1e-5 * total);
}

// The uncached form for drawing names the same corners, triangle by triangle.
void expect_same_as_uncached(const TriangleCache &cache, const host::Surface &s) {
    std::vector<const HostCorner *> corners;
    std::vector<uint32_t> indices;
    host::surface_triangle_corners(s, corners, indices);
    // Three indices per triangle, and none when the cache is empty. Asserted because the loop
    // reads indices by the cache's count.
    ASSERT_EQ(indices.size(), cache.count * 3);
    for (size_t t = 0; t < cache.count; ++t) {
        const Triple expected = source_corners(cache.triangles[t].rec);
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(int(corners[indices[t * 3 + k]]->u), expected[k]) << t;
    }
}

// One row of the table. An empty exact list means the order is not checked, which leaves the
// choice of ears open for concave shapes. When given, it must hold no more than count entries,
// because the test reads that many cached triangles.
struct Case {
    const char *name;
    std::vector<Point> points;
    uint32_t flags;
    size_t count;               // triangles expected
    std::vector<Triple> exact;  // when given, exactly these corners in this order
    bool planar_simple;         // check winding and area
};

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The expected counts follow a few rules: a polygon of n corners gives n - 2 triangles, and three
// corners give themselves even when collinear. A larger polygon without area, a non-finite corner,
// fewer than three corners or a line type gives none.
const std::vector<Case> cases = {
    {"triangle gives itself", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 1, {{0, 1, 2}}, true},
    {"convex square is a fan", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 2, {{0, 1, 2}, {0, 2, 3}}, true},
    {"convex hexagon is a fan",
     {{2, 0, 0}, {1, 1.7f, 0}, {-1, 1.7f, 0}, {-2, 0, 0}, {-1, -1.7f, 0}, {1, -1.7f, 0}}, 0, 4,
     {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}, true},
    {"straight corner still convex", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 0, 3,
     {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, true},
    {"smooth shading changes nothing", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, host::surface_smooth_flag, 2,
     {{0, 1, 2}, {0, 2, 3}}, true},
    // A fan from corner 0 would make (0, 1, 2) wind backwards: corner 1 is the notch.
    {"concave dart is ear-clipped", {{4, 0, 0}, {1, 1, 0}, {0, 4, 0}, {0, 0, 0}}, 0, 2, {}, true},
    {"concave L is ear-clipped", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 0, 4, {}, true},
    {"tilted concave polygon", {{4, 0, 4}, {1, 1, 1}, {0, 4, 0}, {0, 0, 0}, {2, -1, 2}}, 0, 3, {}, true},
    {"non-planar quad is ear-clipped", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}, {0, 1, 0}}, 0, 2, {}, false},
    {"self-crossing star gives n - 2", {{0, 1, 0}, {0.59f, -0.81f, 0}, {-0.95f, 0.31f, 0}, {0.95f, 0.31f, 0}, {-0.59f, -0.81f, 0}},
     0, 3, {}, false},
    {"degenerate triangle gives itself", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 1, {{0, 1, 2}}, false},
    {"collinear quad gives none", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 0, {}, false},
    {"repeated point quad gives none", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0, 0, {}, false},
    {"huge but finite square is a fan", {{-3e38f, -3e38f, 0}, {3e38f, -3e38f, 0}, {3e38f, 3e38f, 0}, {-3e38f, 3e38f, 0}},
     0, 2, {{0, 1, 2}, {0, 2, 3}}, true},
    {"not-a-number corner gives none", {{0, 0, 0}, {nan, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 0, {}, false},
    {"infinite corner gives none", {{0, 0, 0}, {inf, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 0, {}, false},
    {"two corners give none", {{0, 0, 0}, {1, 0, 0}}, 0, 0, {}, false},
    {"open line gives none", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, host::surface_line, 0, {}, false},
    {"closed line gives none", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, host::surface_closed_line, 0, {}, false},
};

TEST_F(SceneFixture, triangulation_table) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> face;
        for (size_t i = 0; i < c.points.size(); ++i) face.push_back(int(i));
        Mesh m = build_mesh(scene, c.points, {face}, c.flags);
        host::compute_normals(*m.object);
        const TriangleCache &cache = host::triangulate(scene, *m.surfaces[0]);
        ASSERT_EQ(cache.count, c.count);
        expect_well_formed(cache, *m.surfaces[0]);
        expect_same_as_uncached(cache, *m.surfaces[0]);
        for (size_t t = 0; t < c.exact.size(); ++t)
            EXPECT_EQ(source_corners(cache.triangles[t].rec), c.exact[t]) << "triangle " << t;
        if (c.planar_simple) expect_covers(cache, c.points);
        for (size_t t = 0; t < cache.count; ++t) {
            const HostPoint3 &n = cache.triangles[t].rec.normal;
            EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        }
    }
}

// Seeded star-shaped polygons (simple, mostly concave) in random planes, against the shoelace
// area: ear clipping must cover each exactly once with triangles that wind like the polygon.
TEST_F(SceneFixture, random_concave_polygons_are_covered) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        size_t n = 4 + size_t(unit(random) * 30);
        double ax = unit(random) * 6.28, ay = unit(random) * 6.28;
        std::vector<Point> points;
        for (size_t i = 0; i < n; ++i) {
            double angle = (double(i) + 0.8 * unit(random)) * 6.283185307 / double(n);
            double r = 0.2 + unit(random);
            double x = r * std::cos(angle), y = r * std::sin(angle), z = 0;
            // Turn the plane about x, then about y.
            double y1 = y * std::cos(ax) - z * std::sin(ax), z1 = y * std::sin(ax) + z * std::cos(ax);
            double x2 = x * std::cos(ay) + z1 * std::sin(ay), z2 = -x * std::sin(ay) + z1 * std::cos(ay);
            points.push_back({float(x2), float(y1), float(z2)});
        }
        std::vector<int> face;
        for (size_t i = 0; i < n; ++i) face.push_back(int(i));
        Mesh m = build_mesh(scene, points, {face});
        host::compute_normals(*m.object);
        const TriangleCache &cache = host::triangulate(scene, *m.surfaces[0]);
        ASSERT_EQ(cache.count, n - 2);
        expect_covers(cache, points);
        expect_same_as_uncached(cache, *m.surfaces[0]);
    }
}

TEST_F(SceneFixture, triangles_are_cached_until_the_surface_changes) {
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 2, 0}}, {{0, 1, 2, 3}});
    host::Surface *s = m.surfaces[0];
    host::compute_normals(*m.object);
    const TriangleCache *first = &host::triangulate(scene, *s);
    EXPECT_EQ(&host::triangulate(scene, *s), first);

    // The triangles copy the face and corner normals: after the normals change they follow.
    for (host::Vertex *v : m.vertices) std::swap(v->rec.position.y, v->rec.position.z);
    host::compute_normals(*m.object);
    const TriangleCache &again = host::triangulate(scene, *s);
    ASSERT_EQ(again.count, 2u);
    EXPECT_FLOAT_EQ(again.triangles[0].rec.normal.y, -1.0f) << "recomputed normals make new triangles";
    EXPECT_FLOAT_EQ(again.triangles[1].corners[2].normal.y, -1.0f);

    scene.surface_add_corner(s, m.vertices[4], 0, 0);
    EXPECT_EQ(scene.triangles_of(*s), nullptr) << "a new corner drops the cache";
    EXPECT_EQ(host::triangulate(scene, *s).count, 3u);

    scene.set_surface_type(s, host::surface_line);
    EXPECT_EQ(scene.triangles_of(*s), nullptr) << "a new type drops the cache";
    EXPECT_EQ(host::triangulate(scene, *s).count, 0u);
}

// Every surface of the table, 60 times over (so that the work spans several chunks), in a
// scene of its own; each mesh keeps one case's polygon.
std::vector<Mesh> table_meshes(host::Scene &scene) {
    std::vector<Mesh> meshes;
    for (const Case &c : cases) {
        std::vector<int> face;
        for (size_t i = 0; i < c.points.size(); ++i) face.push_back(int(i));
        meshes.push_back(build_mesh(scene, c.points, std::vector<std::vector<int>>(60, face), c.flags));
        host::compute_normals(*meshes.back().object);
    }
    return meshes;
}

int vertex_index(const Mesh &m, const HostVertex *v) {
    for (size_t i = 0; i < m.vertices.size(); ++i)
        if (&m.vertices[i]->rec == v) return int(i);
    return -1;
}

// The same triangles, bit for bit, with the same layout, each corner naming the same vertex of
// its mesh.
void expect_same_triangles(const TriangleCache &got, const Mesh &got_mesh, const TriangleCache &want,
                           const Mesh &want_mesh) {
    ASSERT_EQ(got.count, want.count);
    for (size_t t = 0; t < got.count; ++t) {
        const host::TriangleRecord &g = got.triangles[t], &w = want.triangles[t];
        EXPECT_EQ(std::memcmp(&g.rec.normal, &w.rec.normal, sizeof g.rec.normal), 0) << t;
        EXPECT_EQ(g.rec.corner_count, 3);
        EXPECT_EQ(g.rec.line_mark, 0);
        HostList *gc = g.rec.corners, *wc = w.rec.corners;
        for (int k = 0; k < 3; ++k, gc = gc->next, wc = wc->next) {
            ASSERT_NE(gc, nullptr);
            const HostCorner &a = *static_cast<const HostCorner *>(gc->data), &b = *static_cast<const HostCorner *>(wc->data);
            EXPECT_EQ(vertex_index(got_mesh, a.vertex), vertex_index(want_mesh, b.vertex));
            EXPECT_EQ(a.u, b.u);
            EXPECT_EQ(a.v, b.v);
            EXPECT_EQ(std::memcmp(&a.normal, &b.normal, sizeof a.normal), 0);
        }
        EXPECT_EQ(gc, nullptr);
    }
}

// The triangles made ahead for a list of surfaces on several threads are the ones made one
// surface at a time, and the cache's rules hold for them: a corner added, a new type and
// recomputed normals make new ones. Surfaces already cached are left as they are.
TEST(TriangulateAhead, gives_the_triangles_of_one_surface_at_a_time) {
    host::Scene ahead_scene, one_scene;
    const std::vector<Mesh> ahead = table_meshes(ahead_scene), one = table_meshes(one_scene);
    std::vector<host::Surface *> listed;
    for (const Mesh &m : ahead) listed.insert(listed.end(), m.surfaces.begin(), m.surfaces.end());
    const TriangleCache *kept = &host::triangulate(ahead_scene, *ahead[1].surfaces[3]);
    host::triangulate_ahead(ahead_scene, listed, 4);
    EXPECT_EQ(&host::triangulate(ahead_scene, *ahead[1].surfaces[3]), kept);

    auto compare = [&](const char *when) {
        SCOPED_TRACE(when);
        for (size_t c = 0; c < cases.size(); ++c) {
            SCOPED_TRACE(cases[c].name);
            for (size_t i = 0; i < ahead[c].surfaces.size(); ++i) {
                SCOPED_TRACE(i);
                expect_same_triangles(host::triangulate(ahead_scene, *ahead[c].surfaces[i]), ahead[c],
                                      host::triangulate(one_scene, *one[c].surfaces[i]), one[c]);
            }
        }
    };
    compare("listed");

    // Changes after the listing, made alike in both scenes.
    for (host::Scene *scene : {&ahead_scene, &one_scene}) {
        const std::vector<Mesh> &m = scene == &ahead_scene ? ahead : one;
        scene->surface_add_corner(m[1].surfaces[5], m[1].vertices[0], 7, 7);  // a square of five corners
        scene->set_surface_type(m[0].surfaces[2], host::surface_line);
        scene->set_surface_type(m[cases.size() - 1].surfaces[4], host::surface_polygon);
        for (host::Vertex *v : m[2].vertices) std::swap(v->rec.position.y, v->rec.position.z);
        host::compute_normals(*m[2].object);
    }
    compare("changed after the listing");
    // Listed again after a change: those with old triangles are made when asked.
    for (host::Scene *scene : {&ahead_scene, &one_scene}) {
        const std::vector<Mesh> &m = scene == &ahead_scene ? ahead : one;
        scene->surface_add_corner(m[2].surfaces[0], m[2].vertices[1], 3, 3);
        host::compute_normals(*m[3].object);
    }
    host::triangulate_ahead(ahead_scene, listed, 4);
    compare("listed again");
}

}  // namespace
}  // namespace zel::test
