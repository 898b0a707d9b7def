// The root table of the parallel duplicate search against the plain comparison: on seeded clouds
// of roots crowded within the tolerance of each other, filed in batches on 1 to 8 threads, every
// hit's candidates are exactly the earlier hits whose roots match (roots_match), less those of
// earlier batches that did not become strands; and the draws of a root, stepped over, against
// the draws of placing and growing it.
#include "generate/duplicates.h"
#include "generate/growth.h"
#include "generate_fast/root_table.h"
#include "generate_fast/root_draws.h"
#include "settings/hair_settings.h"
#include "threads/parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace zel {
namespace {

// Roots on a coarse lattice of steps near the tolerance, nudged by a few ulps, so that many lie
// within near_zero of each other and many just beyond; some far beyond where cells are kept, some
// not finite.
std::vector<Vector3> crowded_roots(std::mt19937 &rng, size_t count) {
    const double steps[] = {2.5e-5, 5e-5, 1e-4, 3.2e-3};
    std::vector<Vector3> roots;
    for (size_t i = 0; i < count; ++i) {
        const double step = steps[rng() % 4];
        const double base = rng() % 50 == 0 ? 4e12 : rng() % 3 == 0 ? 300.0 : 0.0;
        Vector3 p;
        for (float *c : {&p.x, &p.y, &p.z}) {
            *c = store(base + step * double(int(rng() % 7) - 3));
            for (unsigned n = rng() % 4; n > 0; --n)
                *c = std::nextafter(*c, rng() % 2 ? 1e30f : -1e30f);
        }
        if (rng() % 200 == 0) p.y = std::numeric_limits<float>::quiet_NaN();
        if (rng() % 200 == 0) p.z = std::numeric_limits<float>::infinity();
        roots.push_back(p);
    }
    return roots;
}

TEST(RootTableTest, candidates_are_the_matching_earlier_hits_that_count) {
    HostSurface surfaces[3];
    RootTable kept;  // emptied with reset for every other seed, as realtime previews reuse it
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const int threads = int(seed % 4 == 0 ? 1 : seed % 8 + 1);
        std::vector<Vector3> roots = crowded_roots(rng, 600 + 200 * (seed % 3));
        // Without a far root, no search has to look at every hit.
        const bool near_only = seed % 3 == 0;
        if (near_only)
            for (Vector3 &p : roots) p = {std::fmod(p.x, 1.0f), std::fmod(p.y, 1.0f), std::fmod(p.z, 1.0f)};
        const float strands_per_unit = seed % 2 ? 32.0f : 300.0f;
        RootTable fresh(strands_per_unit);
        if (seed % 4 >= 2) kept.reset(strands_per_unit);
        RootTable &table = seed % 4 >= 2 ? kept : fresh;
        std::vector<char> accepted;
        std::vector<std::set<uint32_t>> found(roots.size());
        size_t filed = 0, walked_batches = 0, pairs = 0;
        while (filed < roots.size()) {
            const size_t batch = std::min(roots.size() - filed, size_t(1 + rng() % 150));
            table.start_batch(batch, threads);
            std::mutex lock;
            bool all_searched = true;
            parallel_for(batch, 7, threads, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i) {
                    const uint32_t n = uint32_t(filed + i);
                    const bool searched = table.file(n, roots[n], &surfaces[n % 3],
                                                     [&](uint32_t later, uint32_t earlier) {
                                                         std::lock_guard guard(lock);
                                                         found[later].insert(earlier);
                                                     });
                    std::lock_guard guard(lock);
                    all_searched &= searched;
                }
            });
            if (!all_searched) {
                ++walked_batches;
                for (size_t i = 0; i < batch; ++i) {
                    const uint32_t n = uint32_t(filed + i);
                    found[n].clear();
                    table.candidates(n, [&](uint32_t c) { found[n].insert(c); });
                }
            }
            // The plain comparison, hit by hit.
            for (size_t i = 0; i < batch; ++i) {
                const uint32_t n = uint32_t(filed + i);
                std::set<uint32_t> expected;
                for (uint32_t e = 0; e < n; ++e) {
                    if (e < filed && !accepted[e]) continue;
                    if (roots_match(roots[e], roots[n])) expected.insert(e);
                }
                ASSERT_EQ(found[n], expected) << "hit " << n;
                pairs += expected.size();
                EXPECT_EQ(table.surface(n), &surfaces[n % 3]);
            }
            // Some of the batch become strands, as the scan would decide.
            for (size_t i = 0; i < batch; ++i) {
                accepted.push_back(rng() % 3 != 0);
                if (accepted.back()) table.accept(uint32_t(filed + i));
            }
            filed += batch;
        }
        EXPECT_GT(pairs, 100u);
        if (near_only) {
            EXPECT_EQ(walked_batches, 0u);
        }
    }
}

// Settings whose direction jitter reaches its limits or not, with placement and length jitter
// on and off.
TEST(RootDrawsTest, stepping_over_a_root_meets_its_placement_and_growth) {
    struct Case {
        float placement, direction, length;
        bool fixed;
    };
    const Case cases[] = {
        {1.0f, 0.2f, 0.0f, true},  {0.0f, 0.2f, 0.3f, true},   {1.0f, 0.0f, 0.3f, true},
        {0.0f, 0.0f, 0.0f, true},  {1.0f, 2.0f, 0.3f, true},   {1.0f, 2.01f, 0.0f, false},
        {0.0f, 2.5f, 0.3f, false}, {1.0f, 10.0f, 0.3f, false}, {1.0f, 100.0f, 0.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction);
        HairSettings settings;
        settings.random_placement = c.placement;
        settings.random_direction = c.direction;
        settings.random_length = c.length;
        settings.segments = 2;
        const RootDraws draws(settings);
        EXPECT_EQ(draws.fixed(), c.fixed);
        Random grown(int32_t(c.direction * 1000)), stepped = grown;
        Strand strand(2);
        for (int root = 0; root < 2000; ++root) {
            const uint32_t before = grown.state();
            if (c.placement > near_zero) {
                grown.next();
                grown.next();
            }
            grow_strand(settings, strand, {0, 0, 0}, {0, 1, 0}, grown);
            draws.skip(stepped);
            ASSERT_EQ(stepped.state(), grown.state()) << "root " << root;
            if (draws.fixed()) {
                Random jumped{int32_t(before)};
                jumped.skip(draws.per_root());
                ASSERT_EQ(jumped.state(), grown.state()) << "root " << root;
            }
        }
    }
}

}  // namespace
}  // namespace zel
