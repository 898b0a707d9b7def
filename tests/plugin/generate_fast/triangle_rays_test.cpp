// The prepared ray test against intersect_ray_triangle, its reference: the same result and the
// same hit, bit for bit, on seeded random triangles of every shape and rays of every kind.
#include "generate_fast/triangle_rays.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace zel {
namespace {

// The generator is public because the test draws its origins from it as well. Triangles and rays
// share one sequence, so an extra draw anywhere changes all the cases after it.
struct RandomTriangle {
    std::mt19937 rng;
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vector3 point(float scale) { return {uniform(-scale, scale), uniform(-scale, scale), uniform(-scale, scale)}; }

    // Ordinary, sliver, degenerate, huge, tiny, or with a non-finite coordinate.
    void make(float t[9]) {
        // The products of two lengths near 1e30 overflow a float and those near 1e-30 vanish to
        // zero, so the outer scales probe the limits of the arithmetic.
        const float scales[] = {1.0f, 1e-6f, 1e6f, 1e30f, 1e-30f};
        const float scale = scales[rng() % 5];
        Vector3 p[3] = {point(scale), point(scale), point(scale)};
        // Three of the six values spoil the triangle in some way; the other three leave it as
        // drawn.
        switch (rng() % 6) {
            case 0: {  // a sliver: the third corner almost on the first edge
                // The range reaches past both ends of the edge, so the third corner may lie beyond
                // either of the first two. Only x is then nudged, by up to a millionth of the
                // scale.
                const float f = uniform(-0.5f, 1.5f);
                p[2] = {store(p[0].x + double(f) * (double(p[1].x) - p[0].x)) + uniform(-1e-6f, 1e-6f) * scale,
                        store(p[0].y + double(f) * (double(p[1].y) - p[0].y)),
                        store(p[0].z + double(f) * (double(p[1].z) - p[0].z))};
                break;
            }
            case 1: p[1] = p[0]; break;  // no area
            case 2: {                    // a non-finite coordinate
                // One of the nine coordinates is replaced; the other eight keep their drawn
                // values.
                const float odd[] = {std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
                (&p[rng() % 3].x)[rng() % 3] = odd[rng() % 3];
                break;
            }
            default: break;
        }
        // The corners are laid out one after another, x, y, z each, so t[4] is the second corner's
        // y.
        for (int i = 0; i < 3; ++i) {
            t[3 * i] = p[i].x;
            t[3 * i + 1] = p[i].y;
            t[3 * i + 2] = p[i].z;
        }
    }
};

TEST(TriangleRaysTest, every_ray_gives_the_reference_result_and_hit) {
    RandomTriangle random{std::mt19937(2024)};
    int hits = 0;
    for (int triangle_number = 0; triangle_number < 3000; ++triangle_number) {
        float t[9];
        random.make(t);
        for (int kind = 0; kind < 4; ++kind) {
            // Axis directions, as the scan casts them, and one arbitrary direction.
            Vector3 direction;
            if (kind < 3)
                (&direction.x)[kind] = 1.0f;
            else
                direction = random.point(1.0f);
            // Prepared once for this triangle and direction, then used for all forty origins.
            TriangleRays rays;
            prepare_triangle_rays(t, direction, rays);
            for (int ray = 0; ray < 40; ++ray) {
                // Origins around the corners' bounding box, some exactly on a corner's coordinates.
                Vector3 origin;
                for (int axis = 0; axis < 3; ++axis) {
                    const float a = t[axis], b = t[3 + axis], c = t[6 + axis];
                    // fmin and fmax pass over a NaN when the other value is a number, so a NaN
                    // corner still leaves usable bounds. An infinite one does not, and the origin
                    // is then drawn from -1 to 1.
                    const float lo = std::fmin(a, std::fmin(b, c)), hi = std::fmax(a, std::fmax(b, c));
                    // The draw reaches a fifth of the extent beyond each side: bounds of 0 and 10
                    // give origins from -2 to 12, so rays pass both inside and outside the box.
                    float value = std::isfinite(lo) && std::isfinite(hi)
                                      ? store(lo + (double(hi) - lo) * random.uniform(-0.2f, 1.2f))
                                      : random.uniform(-1, 1);
                    // The corner is chosen anew for each axis, and its coordinate may be the
                    // non-finite one.
                    if (random.rng() % 8 == 0) value = t[3 * (random.rng() % 3) + axis];
                    // Along an axis ray's own direction the origin goes one unit before the lowest
                    // corner, replacing whatever was drawn above. For the arbitrary direction kind
                    // is 3, which matches no axis.
                    if (axis == kind) value = store(double(lo) - 1.0);
                    (&origin.x)[axis] = value;
                }
                // Both hits start from the same marker values, so the comparison also shows when
                // only one of the two tests writes a hit on a miss.
                Vector3 expected{-7.0f, -7.0f, -7.0f}, got = expected;
                const int want = intersect_ray_triangle(origin, direction, t, expected);
                const int have = intersect_ray_triangle_prepared(rays, origin, got);
                ASSERT_EQ(have, want) << "triangle " << triangle_number << ", ray " << ray;
                // A hit reported by the reference must consist of numbers. Other results are not
                // held to this.
                if (want == ray_hit) {
                    ASSERT_FALSE(std::isnan(expected.x) || std::isnan(expected.y) ||
                                 std::isnan(expected.z));
                }
                ASSERT_TRUE(test::same_bits_or_nan(got, expected))
                    << "triangle " << triangle_number << ", ray " << ray << ": " << got.x << " "
                    << got.y << " " << got.z << " against " << expected.x << " " << expected.y
                    << " " << expected.z << "; triangle " << t[0] << " " << t[1] << " " << t[2]
                    << " " << t[3] << " " << t[4] << " " << t[5] << " " << t[6] << " " << t[7]
                    << " " << t[8] << "; origin " << origin.x << " " << origin.y << " " << origin.z
                    << "; direction " << direction.x << " " << direction.y << " " << direction.z;
                hits += want == ray_hit;
            }
        }
    }
    // Misses alone would agree too easily, so over 1000 of the 480000 rays must hit.
    EXPECT_GT(hits, 1000) << "the rays should meet many of the triangles";
}

}  // namespace
}  // namespace zel
