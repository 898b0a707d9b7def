// The quick convexity test for quads against the full one: wherever it says convex, so does
// is_convex, over a table of quads at the edge of convexity and seeded random ones.
#include "topology/convexity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace zel::host {
namespace {

TEST(ConvexityTest, a_surely_convex_quad_is_convex) {
    using Quad = std::vector<Point2>;
    const double tiny = 1e-300, huge = 1e300;
    struct Row {
        const char *name;
        Quad quad;
        bool surely;  // what the quick test says
    };
    const Row rows[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false},
        {"kite", {{0, 0}, {2, -1}, {4, 0}, {2, 3}}, true},
        {"dart (concave)", {{0, 0}, {2, 1}, {4, 0}, {2, 3}}, false},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false},
        {"a straight corner", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, false},
        {"a doubled corner", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, false},
        {"sliver", {{0, 0}, {1, 0}, {1, 1e-12}, {0, 1e-12}}, true},
        {"tiny", {{0, 0}, {tiny, 0}, {tiny, tiny}, {0, tiny}}, false},  // the products underflow
        {"huge", {{0, 0}, {huge, 0}, {huge, huge}, {0, huge}}, true},  // infinite products
        {"not a number", {{0, 0}, {1, 0}, {NAN, 1}, {0, 1}}, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(surely_convex_quad(r.quad), r.surely);
        if (r.surely) {
            EXPECT_TRUE(is_convex(r.quad));
        }
    }

    // Random quads: rectangles turned and sheared a little (as tube quads are), and any four
    // points, some of them nearly straight or nearly folded back.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> any(-1, 1);
    size_t convex = 0, quick = 0;
    for (int i = 0; i < 200000; ++i) {
        Quad q(4);
        if (i % 2 == 0) {
            const double w = std::exp(any(rng) * 5), h = std::exp(any(rng) * 5), a = any(rng) * 3;
            const Point2 corner[4] = {{0, 0}, {w, 0}, {w + any(rng) * w * 0.3, h}, {any(rng) * w * 0.3, h}};
            for (int k = 0; k < 4; ++k)
                q[size_t(k)] = {corner[k].x * std::cos(a) - corner[k].y * std::sin(a) + any(rng),
                                corner[k].x * std::sin(a) + corner[k].y * std::cos(a)};
        } else {
            for (Point2 &p : q) p = {any(rng), any(rng)};
            if (i % 10 == 1) q[2] = {q[1].x + (q[1].x - q[0].x) * 1e-9, q[1].y + (q[1].y - q[0].y) * 1e-9};
            if (i % 10 == 3) q[2] = {2 * q[1].x - q[0].x + any(rng) * 1e-12, 2 * q[1].y - q[0].y};
        }
        const bool full = is_convex(q), fast = surely_convex_quad(q);
        ASSERT_TRUE(!fast || full) << "quad " << i;
        if (i % 2 != 0) continue;
        convex += full;
        quick += fast;
    }
    // It is worth having: it takes almost every convex quad of the first kind (the others have
    // straight corners, which only the full test lets pass).
    EXPECT_GT(convex, 20000u);
    EXPECT_GT(double(quick), 0.99 * double(convex));
}

}  // namespace
}  // namespace zel::host
