// Whole scans on the fast path (direct snapping, hit windows) against the plain path on seeded
// random scenes: the same strands, bit for bit and in the same order, and the same hair object.
#include "generate_fast/duplicate_search_indexed.h"
#include "settings/hair_settings.h"
#include "shell/generate_hair.h"

#include "plugin/plugin_scene.h"
#include "plugin/same_hair.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace zel {
namespace {

// A scene of a few objects: a height field whose vertices lie on quarter units (grid lines run
// along its edges at 4, 8, 16 and 32 strands per unit), a bumpy sphere of non-planar quads, and
// loose triangles of every shape, some far from the origin, tiny, huge or slivers.
void add_scene(host::Scene &scene, std::mt19937 &rng) {
    // Each draw advances the caller's generator, so adding or moving a draw changes everything
    // made after it for the same seed.
    auto uniform = [&](double lo, double hi) {
        return store(std::uniform_real_distribution<double>(lo, hi)(rng));
    };
    // Drawn once for the whole scene: either every surface carries the smooth flag or none does.
    const bool smooth = rng() % 2 == 0;
    auto add_surface = [&](host::Object *o, std::initializer_list<host::Vertex *> corners) {
        host::Surface *s = scene.new_surface();
        if (smooth) s->flags |= host::surface_smooth_flag;
        scene.add_surface_tail(o, s);
        for (host::Vertex *v : corners) scene.surface_add_corner(s, v, 0, 0);
        scene.select_surface(s, true);
    };
    auto add_vertex = [&](host::Object *o, float x, float y, float z) {
        host::Vertex *v = scene.new_vertex(x, y, z);
        scene.add_vertex_tail(o, v);
        return v;
    };

    host::Object *field = scene.new_object();
    scene.attach(scene.world(), field);
    const int size = 4;
    // The 5 by 5 vertices are filed row by row, x running fastest, which the index in at() depends
    // on: at(2, 1) is 1 * 5 + 2 = 7.
    std::vector<host::Vertex *> lattice;
    for (int j = 0; j <= size; ++j)
        for (int i = 0; i <= size; ++i)
            lattice.push_back(add_vertex(field, 0.25f * i, 0.25f * float(rng() % 3), 0.25f * j));
    auto at = [&](int i, int j) { return lattice[size_t(j * (size + 1) + i)]; };
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            // The heights are drawn vertex by vertex, so a quad kept whole need not be flat. Split
            // quads are cut along the diagonal from (i, j) to (i + 1, j + 1), and both forms list
            // their corners in the same turning sense, so neighbouring surfaces face the same way.
            if (rng() % 2) {
                add_surface(field, {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
            } else {
                add_surface(field, {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
                add_surface(field, {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
            }
        }

    host::Object *sphere = scene.new_object();
    scene.attach(scene.world(), sphere);
    // Seven rows of ten vertices. In the first and last row sin(theta) is practically zero, so the
    // ten vertices lie along the vertical axis and differ only in height.
    const int rings = 6, sectors = 10;
    const float centre[3] = {uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)};
    std::vector<host::Vertex *> ball;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < sectors; ++j) {
            const double theta = M_PI * i / rings, phi = 2 * M_PI * j / sectors;
            // Each vertex gets its own radius between 0.34 and 0.46, which is what bends the quads
            // out of their planes.
            const double radius = 0.4 * (1 + 0.15 * std::uniform_real_distribution<double>(-1, 1)(rng));
            ball.push_back(add_vertex(sphere, store(centre[0] + radius * std::sin(theta) * std::cos(phi)),
                                      store(centre[1] + radius * std::cos(theta)),
                                      store(centre[2] + radius * std::sin(theta) * std::sin(phi))));
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sectors; ++j) {
            // The last sector wraps to the first (j = 9 gives k = 0), so the seam shares its
            // vertices instead of doubling them.
            const int k = (j + 1) % sectors;
            add_surface(sphere, {ball[size_t(i * sectors + j)], ball[size_t((i + 1) * sectors + j)],
                                 ball[size_t((i + 1) * sectors + k)], ball[size_t(i * sectors + k)]});
        }

    host::Object *loose = scene.new_object();
    scene.attach(scene.world(), loose);
    for (int n = 0; n < 12; ++n) {
        const double offsets[] = {0, 3, 300, 5000};
        const double sizes[] = {1, 0.1, 0.02, 1e-4};
        // Offset and size are drawn independently, so the smallest triangles can land farthest
        // out. Near 5000 neighbouring floats are about 0.0005 apart, more than an extent of
        // 0.0001, so such corners may round onto one another.
        const double offset = offsets[rng() % 4], extent = sizes[rng() % 4];
        const float base[3] = {uniform(-offset, offset), uniform(-offset, offset), uniform(-offset, offset)};
        host::Vertex *v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = add_vertex(loose, store(base[0] + uniform(-extent, extent)),
                              store(base[1] + uniform(-extent, extent)),
                              store(base[2] + uniform(-extent, extent)));
        if (rng() % 4 == 0) {  // a sliver: the third corner nearly on the first edge
            const HostPoint3 &a = v[0]->rec.position, &b = v[1]->rec.position;
            const double f = uniform(0, 1);
            // The corner lies a fraction f along the first edge and is then raised in y by a
            // thousandth of the extent, 0.001 for an extent of 1. It has to move before the
            // normals are calculated below.
            v[2]->rec.position = {store(a.x + f * (double(b.x) - a.x)),
                                  store(a.y + f * (double(b.y) - a.y) + extent * 1e-3),
                                  store(a.z + f * (double(b.z) - a.z))};
        }
        add_surface(loose, {v[0], v[1], v[2]});
    }
    // Normals depend on the final positions and corners, so they are calculated once all three
    // objects are complete.
    for (host::Object *o : {field, sphere, loose}) object_calc_normals_force(o->handle());
}

// One scan's settings and result. The strands are read back from settings.strand_list after the
// scan, so the settings must outlive the comparison.
struct HairRun {
    HairSettings settings;
    host::Object *hair = nullptr;
};

void grow(HairRun &run, unsigned seed, ScanPath path) {
    // Seeded from the seed alone, so the plain and the fast run of one seed draw identical
    // settings and differ only in path. No draw below may depend on path, or the two runs would no
    // longer be comparable.
    std::mt19937 rng(seed * 7 + 1);
    HairSettings &s = run.settings;
    // The last density is irrational, about 22.36, so its grid lines do not keep step with the
    // quarter units as those of the other four do.
    const float densities[] = {4.0f, 8.0f, 16.0f, 32.0f, std::sqrt(500.0f)};
    s.strands_per_unit = densities[rng() % 5];
    s.random_placement = rng() % 2 ? 0.0f : 1.0f;
    s.remove_duplicates = rng() % 3 != 0;
    s.segments = 2;
    s.random_seed = int32_t(seed);
    // About one seed in four is capped at 40 strands, so that the paths are also compared under a
    // low limit.
    s.maximum_strands = rng() % 4 == 0 ? 40 : 1000000;
    Random random;
    DuplicateSearchIndexed duplicates(s);
    run.hair = host::Object::from(generate_hair(s, false, random, duplicates, path));
}

TEST(ScanPathsTest, fast_and_plain_scans_make_the_same_hair_on_seeded_scenes) {
    size_t strands = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        test::HostHarness scene_host;
        std::mt19937 rng(seed);
        add_scene(scene_host.scene, rng);
        HairRun plain, fast;
        grow(plain, seed, ScanPath::plain);
        // The host collects messages from both runs in one list. The plain run's are copied and
        // the list emptied, or the fast run's would be appended to them and the comparison would
        // fail.
        const std::vector<std::string> plain_messages = scene_host.context.messages;
        scene_host.context.messages.clear();
        grow(fast, seed, ScanPath::windowed);
        ASSERT_EQ(scene_host.context.messages, plain_messages);

        strands += test::strands_of(plain.settings.strand_list).size();
        test::expect_same_strands_and_hair(plain.settings.strand_list, plain.hair,
                                           fast.settings.strand_list, fast.hair);
        // A fatal failure inside the helper returns only from the helper, so the loop has to be
        // left here.
        if (HasFatalFailure()) return;
    }
    // Two empty results would also agree, so the seeds together must yield a fair number of
    // strands.
    EXPECT_GT(strands, 10000u);
}

// A fan of long thin triangles around one centre in a plane at odd angles to the axes, one to
// thirty units long and 10^-2 to 10^-6 radians wide, with the corner order turning from spoke to
// spoke; and a second object of slivers whose corners lie far from the origin. Most of their
// bounding rectangles' rays miss, and their ray test loses most digits, so their hit windows
// are the widest the scan meets.
void add_sliver_fan(host::Scene &scene, std::mt19937 &rng) {
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    // The two directions are not perpendicular: their dot product is about -0.31. The part of b
    // along a is taken out below, and bb with a then spans the fan's plane.
    const double a[3] = {0.8, 0.36, -0.48}, b[3] = {0.28 * 0.6, -0.93, 0.28 * 0.8};
    double la = 0, lb = 0, ab = 0;
    for (int i = 0; i < 3; ++i) la += a[i] * a[i], ab += a[i] * b[i];
    double bb[3];
    for (int i = 0; i < 3; ++i) bb[i] = b[i] - ab / la * a[i];
    for (int i = 0; i < 3; ++i) lb += bb[i] * bb[i];
    const double centre[3] = {uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)};
    // The second object repeats the centre shifted by (700, -700, 350), with newly drawn spokes.
    // Floats near 700 are about 0.00006 apart, so the thinnest spokes there may lose their width
    // to rounding.
    for (const double far : {0.0, 700.0}) {
        host::Object *o = scene.new_object();
        scene.attach(scene.world(), o);
        const double at[3] = {centre[0] + far, centre[1] - far, centre[2] + far * 0.5};
        const int spokes = 60;
        for (int n = 0; n < spokes; ++n) {
            // Spokes start about 0.105 radians apart. The shift of at most 0.05 and the width of
            // at most 0.01 together stay below that, so neighbours do not overlap.
            const double phi = 2 * M_PI * n / spokes + uniform(0, 0.05);
            // The exponent is drawn evenly, so every power of ten from 0.01 down to 0.000001 is
            // equally likely. The width is an angle: at length 30, 0.01 radians spans about 0.3
            // units.
            const double width = std::pow(10.0, -uniform(2, 6)), length = uniform(1, 30);
            host::Vertex *v[3];
            for (int k = 0; k < 3; ++k) {
                // Corner 0 has radius zero and falls on the centre; corners 1 and 2 lie at the
                // full length, one width apart. Dividing by the square roots of la and lb makes
                // both axes unit length, so t is a true angle.
                const double t = phi + (k == 2 ? width : 0), r = k == 0 ? 0 : length;
                double p[3];
                for (int i = 0; i < 3; ++i)
                    p[i] = at[i] + r * (std::cos(t) * a[i] / std::sqrt(la) + std::sin(t) * bb[i] / std::sqrt(lb));
                v[k] = scene.new_vertex(store(p[0]), store(p[1]), store(p[2]));
                scene.add_vertex_tail(o, v[k]);
            }
            host::Surface *s = scene.new_surface();
            scene.add_surface_tail(o, s);
            // Spoke 1 lists corners 1, 2, 0. The rotation changes which corner comes first, and so
            // which edges a ray test starts from, but not the side the triangle faces.
            for (int k = 0; k < 3; ++k) scene.surface_add_corner(s, v[(n + k) % 3], 0, 0);
            scene.select_surface(s, true);
        }
        object_calc_normals_force(o->handle());
    }
}

// The settings come from grow() and depend only on the seed, so seeds 1 to 6 scan these fans with
// the same densities, jitter and caps as in the test above.
TEST(ScanPathsTest, fast_and_plain_scans_make_the_same_hair_on_sliver_fans) {
    size_t strands = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        test::HostHarness scene_host;
        std::mt19937 rng(seed);
        add_sliver_fan(scene_host.scene, rng);
        HairRun plain, fast;
        grow(plain, seed, ScanPath::plain);
        const std::vector<std::string> plain_messages = scene_host.context.messages;
        scene_host.context.messages.clear();
        grow(fast, seed, ScanPath::windowed);
        ASSERT_EQ(scene_host.context.messages, plain_messages);
        strands += test::strands_of(plain.settings.strand_list).size();
        test::expect_same_strands_and_hair(plain.settings.strand_list, plain.hair,
                                           fast.settings.strand_list, fast.hair);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(strands, 1000u);
}

}  // namespace
}  // namespace zel
