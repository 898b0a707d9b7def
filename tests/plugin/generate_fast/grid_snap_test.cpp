// Snapping with the step count computed directly against the step by step loop, its reference:
// the same answer and the same snapped value, bit for bit, on a table of edge cases and on
// seeded random bounds and spacings; and the grids laid with either.
#include "generate/grid_snap.h"
#include "generate/triangle_grid.h"
#include "generate_fast/grid_snap_closed_form.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace zel {
namespace {

// Both snaps of `bound` agree with their loops; the snapped value is left alone on failure.
void expect_same_snaps(float bound, float spacing) {
    struct Pair {
        bool (*fast)(float, float, float &);
        bool (*steps)(float, float, float &);
        const char *name;
    };
    const Pair pairs[] = {{snap_low_bound_closed_form, snap_low_bound, "low"},
                          {snap_high_bound_closed_form, snap_high_bound, "high"}};
    for (const Pair &p : pairs) {
        float fast = -123.0f, steps = -123.0f;
        const bool fast_ok = p.fast(bound, spacing, fast);
        const bool steps_ok = p.steps(bound, spacing, steps);
        ASSERT_EQ(fast_ok, steps_ok) << p.name << " bound " << bound << " spacing " << spacing;
        ASSERT_TRUE(test::same_bits(fast, steps))
            << p.name << " bound " << bound << " spacing " << spacing << ": " << fast << " against "
            << steps;
    }
}

float next_up(float x) { return std::nextafter(x, std::numeric_limits<float>::infinity()); }
float next_down(float x) { return std::nextafter(x, -std::numeric_limits<float>::infinity()); }

TEST(GridSnapTest, direct_count_matches_the_loop_on_edge_cases) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> bounds = {0.0f, -0.0f, 0.5f, -0.5f, 1e-30f, -1e-30f,
                                 std::numeric_limits<float>::denorm_min(), 0.1f, 0.999f, 16383.5f,
                                 -16384.0f, 131071.99f, 262144.0f, 1e5f, 1e6f, 16777216.0f, 1e20f,
                                 -1e20f, 3e38f, std::numeric_limits<float>::max(), inf, -inf,
                                 std::numeric_limits<float>::quiet_NaN()};
    // Whole numbers and one float either side of them.
    for (float whole : {1.0f, -1.0f, 2.0f, 3.0f, -7.0f, 100.0f, 4096.0f, -65536.0f}) {
        bounds.insert(bounds.end(), {whole, next_up(whole), next_down(whole)});
    }
    const std::vector<float> spacings = {
        grid_spacing(std::sqrt(1931.0f)), grid_spacing(std::sqrt(96525.0f)), near_zero,
        grid_spacing(20000.0f), 0.25f, 1.0f, 2.0f, 0.1f, store(1.0 / 3.0), 0.7f, 3.0f, 1e-3f,
        next_up(near_zero), 0.5f + 0x1p-24f};
    for (float spacing : spacings)
        for (float bound : bounds) {
            expect_same_snaps(bound, spacing);
            if (::testing::Test::HasFatalFailure()) return;
        }
}

TEST(GridSnapTest, direct_count_matches_the_loop_on_seeded_random_bounds) {
    std::mt19937 rng(1931);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    for (int i = 0; i < 20000; ++i) {
        // The spacing of a real density, or any float from 1e-5 to 10.
        const float spacing = rng() % 2 == 0
                                  ? grid_spacing(store(std::sqrt(uniform(0.25, 4e8))))
                                  : store(std::exp(uniform(std::log(1e-5), std::log(10.0))));
        float bound = 0;
        switch (rng() % 4) {
            case 0: bound = store(uniform(-2, 2)); break;
            case 1:  // magnitudes from 1e-6 to 1e7
                bound = store((rng() % 2 ? 1 : -1) * std::exp(uniform(std::log(1e-6), std::log(1e7))));
                break;
            case 2: {  // a few floats from a whole number
                float whole = float(int(rng() % 40001) - 20000);
                for (int k = int(rng() % 4); k > 0; --k) whole = rng() % 2 ? next_up(whole) : next_down(whole);
                bound = whole;
                break;
            }
            default:  // on or beside a grid line of this spacing
                bound = store(double(int(rng() % 2001) - 1000) * spacing);
                if (rng() % 2) bound = rng() % 2 ? next_up(bound) : next_down(bound);
                break;
        }
        expect_same_snaps(bound, spacing);
        if (HasFatalFailure()) return;
    }
}

TEST(GridSnapTest, grids_laid_in_closed_form_are_the_step_by_step_grids) {
    std::mt19937 rng(2026);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    const float densities[] = {1.0f, 40.0f, std::sqrt(1931.0f), std::sqrt(96525.0f), 20000.0f};
    int laid = 0;
    for (int i = 0; i < 5000; ++i) {
        SCOPED_TRACE(i);
        const float density = densities[rng() % 5];
        const double scale = std::exp(uniform(std::log(1e-3), std::log(1e4)));
        Vector3 corners[3];
        for (Vector3 &c : corners)
            c = {store(uniform(-1, 1) * scale), store(uniform(-1, 1) * scale),
                 store(uniform(-1, 1) * scale)};
        const Vector3 normal{store(uniform(-1, 1)), store(uniform(-1, 1)), store(uniform(-1, 1))};
        TriangleGrid steps, closed;
        const bool steps_ok = plan_triangle_grid(corners, normal, density, steps);
        ASSERT_EQ(plan_triangle_grid_closed_form(corners, normal, density, closed), steps_ok);
        if (!steps_ok) continue;
        ASSERT_EQ(std::memcmp(&steps, &closed, sizeof steps), 0);
        ++laid;
    }
    EXPECT_GT(laid, 4000);
}

}  // namespace
}  // namespace zel
