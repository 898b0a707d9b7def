// Runs that take grid hits from the hit cache against runs that cast every triangle's rays: on
// seeded scenes, through sequences of runs whose parameters and geometry change between runs,
// the same strands and the same hair object, bit for bit; and parallel runs with a cache of their
// own, which keeps what the one-thread run's cache keeps.
#include "generate_fast/duplicate_search_indexed.h"
#include "generate_fast/hit_cache.h"
#include "settings/hair_settings.h"
#include "shell/generate_hair.h"

#include "plugin/plugin_scene.h"
#include "plugin/same_hair.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace zel {
namespace {


// A height field on quarter units (grid lines run along its edges), with a corner at x = 0 whose
// sign the tests flip, and loose triangles of random shapes and sizes.
struct Scene {
    test::SelectedMesh field, loose;
    host::Vertex *on_zero = nullptr;  // a field vertex with x exactly 0
};

Scene add_scene(host::Scene &scene, std::mt19937 &rng) {
    auto uniform = [&](double lo, double hi) {
        return float(std::uniform_real_distribution<double>(lo, hi)(rng));
    };
    const bool smooth = rng() % 2 == 0;
    Scene s;
    std::vector<Vector3> points;
    const int size = 3;
    for (int j = 0; j <= size; ++j)
        for (int i = 0; i <= size; ++i) points.push_back({0.25f * i, 0.25f * float(rng() % 3), 0.25f * j});
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const int a = j * (size + 1) + i, b = a + 1, c = a + size + 2, d = a + size + 1;
            if (rng() % 2) {
                faces.push_back({a, d, c, b});
            } else {
                faces.push_back({a, d, c});
                faces.push_back({a, c, b});
            }
        }
    auto add = [&](const std::vector<Vector3> &p, const std::vector<std::vector<int>> &f) {
        std::vector<test::Point> corners_at;
        for (const Vector3 &v : p) corners_at.push_back({v.x, v.y, v.z});
        return test::build_selected_mesh(scene, corners_at, f, smooth ? host::surface_smooth_flag : 0);
    };
    s.field = add(points, faces);
    s.on_zero = s.field.vertices[size_t(size + 1)];  // i = 0, j = 1

    std::vector<Vector3> corners;
    std::vector<std::vector<int>> triangles;
    for (int n = 0; n < 8; ++n) {
        const double offsets[] = {0, 3, 300};
        const double extents[] = {1, 0.1, 0.02};
        const double offset = offsets[rng() % 3], extent = extents[rng() % 3];
        const float base[3] = {uniform(-offset, offset), uniform(-offset, offset), uniform(-offset, offset)};
        for (int i = 0; i < 3; ++i)
            corners.push_back({float(base[0] + uniform(-extent, extent)), float(base[1] + uniform(-extent, extent)),
                               float(base[2] + uniform(-extent, extent))});
        triangles.push_back({3 * n, 3 * n + 1, 3 * n + 2});
    }
    s.loose = add(corners, triangles);
    return s;
}

void move_vertex(const test::SelectedMesh &mesh, host::Vertex *v, const HostPoint3 &to) {
    v->rec.position = to;
    object_calc_normals_force(mesh.object->handle());
}

// What the steps change; a run's settings record is made from it.
struct Parameters {
    float strands_per_unit = 16.0f;
    float random_placement = 1.0f;
    float strand_length = 0.5f;
    Vector3 gravity{0.0f, -0.2f, 0.0f};
    bool remove_duplicates = true;
    int32_t random_seed = 1;
    uint32_t maximum_strands = 1000000;
    int32_t verbosity = 0;

    void apply(HairSettings &s) const {
        s.strands_per_unit = strands_per_unit;
        s.random_placement = random_placement;
        s.strand_length = strand_length;
        s.gravity = gravity;
        s.remove_duplicates = remove_duplicates;
        s.segments = 2;
        s.random_seed = random_seed;
        s.maximum_strands = maximum_strands;
        s.verbosity = verbosity;
    }
};

Parameters base_settings(unsigned seed) {
    Parameters p;
    p.random_seed = int32_t(seed);
    return p;
}

struct HairRun {
    HairSettings settings;
    host::Object *hair = nullptr;
    std::vector<std::string> messages;
    std::string printed;
};

// With `threads`, the parallel run, its stages at small sizes so that waves and blocks of
// triangles end inside a run.
void run(test::HostHarness &host, HairRun &r, const Parameters &parameters, HitCache *hits,
         int threads = 0) {
    parameters.apply(r.settings);
    host.context.messages.clear();
    Random random;
    DuplicateSearchIndexed duplicates(r.settings);
    ParallelSizes sizes;
    sizes.scan.block_triangles = 5;
    sizes.scan.wave_rays = 200;
    sizes.scan.chunk_rays = 30;
    testing::internal::CaptureStdout();
    r.hair = host::Object::from(
        threads > 0 ? generate_hair_parallel(r.settings, false, random, threads, hits, sizes)
                    : generate_hair(r.settings, false, random, duplicates, ScanPath::windowed, hits));
    r.printed = testing::internal::GetCapturedStdout();
    r.messages = host.context.messages;
}

void expect_same_hair(const HairRun &cached, const HairRun &reference) {
    ASSERT_EQ(cached.messages, reference.messages);
    ASSERT_EQ(cached.printed, reference.printed);
    test::expect_same_strands_and_hair(cached.settings.strand_list, cached.hair,
                                       reference.settings.strand_list, reference.hair);
}

// One run with the cache and one without, on the scene as it is; with `parallel_hits`, also a
// parallel run with a cache of its own, which must keep what the one-thread run's cache keeps.
// The hair objects go again so that the next step scans the same selection.
void run_both(test::HostHarness &host, const Parameters &settings, HitCache &hits,
              HitCache *parallel_hits = nullptr) {
    HairRun cached, reference, parallel;
    run(host, cached, settings, &hits);
    run(host, reference, settings, nullptr);
    expect_same_hair(cached, reference);
    if (parallel_hits != nullptr) {
        run(host, parallel, settings, parallel_hits, 3);
        expect_same_hair(parallel, reference);
        EXPECT_EQ(parallel_hits->reused_this_run(), hits.reused_this_run());
        EXPECT_EQ(parallel_hits->triangles_kept_for_next_run(), hits.triangles_kept_for_next_run());
        EXPECT_EQ(parallel_hits->bytes_kept_for_next_run(), hits.bytes_kept_for_next_run());
    }
    for (HairRun *r : {&cached, &reference, &parallel})
        if (r->hair != nullptr) object_delete(r->hair->handle());
}

// A change between runs, and how many of the last run's triangles the next run finds again:
// all, none, or some (the triangles at a moved vertex are scanned afresh).
enum class Reuse { all, none, some };
struct Step {
    const char *change;
    Reuse reuse;
    std::function<void(Parameters &, Scene &)> apply;
};

TEST(HitCacheTest, cached_runs_make_the_hair_of_uncached_runs_as_parameters_and_geometry_change) {
    const std::vector<Step> steps = {
        {"first run", Reuse::none, [](Parameters &, Scene &) {}},
        {"length", Reuse::all, [](Parameters &s, Scene &) { s.strand_length = 0.7f; }},
        {"gravity", Reuse::all, [](Parameters &s, Scene &) { s.gravity = {0.1f, 0.05f, -0.2f}; }},
        {"jitter off", Reuse::all, [](Parameters &s, Scene &) { s.random_placement = 0; }},
        {"jitter on", Reuse::all, [](Parameters &s, Scene &) { s.random_placement = 0.5f; }},
        {"seed", Reuse::all, [](Parameters &s, Scene &) { s.random_seed += 1; }},
        {"tracing", Reuse::all, [](Parameters &s, Scene &) { s.verbosity = 13; }},
        {"tracing off", Reuse::all, [](Parameters &s, Scene &) { s.verbosity = 0; }},
        {"density", Reuse::none, [](Parameters &s, Scene &) { s.strands_per_unit = 32.0f; }},
        {"same density", Reuse::all, [](Parameters &, Scene &) {}},
        {"vertex moved", Reuse::some, [](Parameters &, Scene &scene) {
             host::Vertex *v = scene.field.vertices[5];
             move_vertex(scene.field, v, {v->rec.position.x, v->rec.position.y + 0.1f, v->rec.position.z});
         }},
        {"0.0 becomes -0.0", Reuse::some, [](Parameters &, Scene &scene) {
             const HostPoint3 p = scene.on_zero->rec.position;
             move_vertex(scene.field, scene.on_zero, {-0.0f, p.y, p.z});
         }},
        {"-0.0 becomes 0.0", Reuse::some, [](Parameters &, Scene &scene) {
             const HostPoint3 p = scene.on_zero->rec.position;
             move_vertex(scene.field, scene.on_zero, {0.0f, p.y, p.z});
         }},
        {"strand limit passed", Reuse::some, [](Parameters &s, Scene &) { s.maximum_strands = 60; }},
        {"limit lifted", Reuse::some, [](Parameters &s, Scene &) { s.maximum_strands = 1000000; }},
        {"duplicates kept", Reuse::all, [](Parameters &s, Scene &) { s.remove_duplicates = false; }},
        // The limit passed inside a triangle that is walked, not taken from the cache.
        {"density and limit", Reuse::none, [](Parameters &s, Scene &) {
             s.strands_per_unit = 24.0f;
             s.maximum_strands = 60;
         }},
        {"limit lifted again", Reuse::all, [](Parameters &s, Scene &) { s.maximum_strands = 1000000; }},
    };
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        test::HostHarness host;
        std::mt19937 rng(seed);
        Scene scene = add_scene(host.scene, rng);
        HitCache hits, parallel_hits;
        Parameters settings = base_settings(seed);
        size_t triangles = 0, most_triangles = 0;
        for (const Step &step : steps) {
            SCOPED_TRACE(step.change);
            step.apply(settings, scene);
            run_both(host, settings, hits, &parallel_hits);
            if (step.reuse == Reuse::none) {
                EXPECT_EQ(hits.reused_this_run(), 0u);
                triangles = hits.triangles_kept_for_next_run();
                most_triangles = std::max(most_triangles, triangles);
            } else if (step.reuse == Reuse::all) {
                EXPECT_EQ(hits.reused_this_run(), triangles);
            } else {
                EXPECT_GT(hits.reused_this_run(), 0u);
                EXPECT_LT(hits.reused_this_run(), triangles);
            }
            if (step.change == std::string("strand limit passed")) {
                EXPECT_FALSE(host.context.messages.empty());
            }
        }
        EXPECT_GT(most_triangles, 20u);
    }
}

TEST(HitCacheTest, the_budget_bounds_what_is_kept_and_changes_no_hair) {
    const size_t budgets[] = {0, 600, 4000, 40000};
    for (size_t budget : budgets) {
        SCOPED_TRACE(budget);
        test::HostHarness host;
        std::mt19937 rng(budget + 3);
        Scene scene = add_scene(host.scene, rng);
        HitCache hits(budget), parallel_hits(budget);
        Parameters settings = base_settings(5);
        for (float length : {0.5f, 0.6f, 0.7f}) {
            settings.strand_length = length;
            run_both(host, settings, hits, &parallel_hits);
            EXPECT_LE(hits.bytes_kept_for_next_run(), budget);
        }
        if (budget == 0) {
            EXPECT_EQ(hits.triangles_held(), 0u);
        }
        if (budget >= 4000) {
            EXPECT_GT(hits.reused_this_run(), 0u);
        }
    }
}

TEST(HitCacheTest, memory_stays_at_one_runs_triangles_while_the_geometry_keeps_changing) {
    test::HostHarness host;
    std::mt19937 rng(17);
    Scene scene = add_scene(host.scene, rng);
    HitCache hits;
    Parameters settings = base_settings(9);
    run_both(host, settings, hits);
    const size_t one_run = hits.triangles_kept_for_next_run();
    size_t most_hits = 0;
    for (int n = 0; n < 30; ++n) {
        SCOPED_TRACE(n);
        // Every run moves a loose triangle's corner, so its old entry is never met again.
        host::Vertex *v = scene.loose.vertices[size_t(n) % scene.loose.vertices.size()];
        move_vertex(scene.loose, v, {v->rec.position.x + 1e-3f, v->rec.position.y, v->rec.position.z});
        run_both(host, settings, hits);
        EXPECT_LE(hits.triangles_held(), 2 * one_run);
        if (n == 0) most_hits = 2 * hits.hits_held() + 64;
        EXPECT_LE(hits.hits_held(), most_hits);
    }
    hits.clear();
    EXPECT_EQ(hits.triangles_held(), 0u);
    EXPECT_EQ(hits.hits_held(), 0u);
}

TEST(HitCacheTest, the_plain_scan_neither_reads_nor_fills_the_cache) {
    test::HostHarness host;
    std::mt19937 rng(23);
    add_scene(host.scene, rng);
    HitCache hits;
    HairRun r;
    run(host, r, base_settings(2), &hits);
    const size_t held = hits.triangles_held();
    ASSERT_GT(held, 0u);

    // Through the scan path argument and through the environment switch.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        HairSettings settings;
        base_settings(2).apply(settings);
        if (way == 0) {
            Random random;
            DuplicateSearchIndexed duplicates(settings);
            generate_hair(settings, false, random, duplicates, ScanPath::plain, &hits);
        } else {
            setenv("ZEL_PLAIN_SCAN", "1", 1);
            generate_hair(settings, false, &hits);
            unsetenv("ZEL_PLAIN_SCAN");
        }
        EXPECT_EQ(hits.triangles_held(), held);
        EXPECT_EQ(hits.reused_this_run(), 0u);
    }
}

}  // namespace
}  // namespace zel
