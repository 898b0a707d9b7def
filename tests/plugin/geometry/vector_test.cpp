// Rays, triangle measures, weights, cosines, cross products and the roll of a flat strand: the
// known cases as tables, then seeded random cases against plain double-precision references.
#include "geometry/vector.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <iomanip>
#include <sstream>
#include <string>

namespace zel {
namespace {

// Kept in double so that the expected angles below are rounded to float once, at the comparison,
// and not at every step.
constexpr double pi = 3.14159265358979323846;

// A point that no function under test writes: left in place, it shows that nothing was written.
constexpr Vector3 untouched{-777.0f, -777.0f, -777.0f};


// Nine significant digits are enough to tell two different floats apart, so a mismatch in the last
// bit still shows in the failure message.
std::string show(const Vector3 &v) {
    std::ostringstream out;
    out << std::setprecision(9) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

// ---- intersect_ray_triangle ------------------------------------------------------------------

struct RayCase {
    // Printed as the trace on failure. `den_at_bound` is also matched by this text in the test
    // body, so renaming that row would put it back under the exact comparison.
    const char *name;
    Vector3 origin, direction;
    // Corners p1, p2, p3 one after another, x y z within a corner.
    float triangle[9];
    // `ray_outside` still expects a written point, the one where the ray meets the plane;
    // `ray_behind` and `ray_parallel` expect none.
    int result;
    Vector3 hit;  // `untouched` when nothing may be written
};

// A macro because an array member can't be initialised from another array, whereas a brace list
// can be pasted into each row. With p1 at the origin and unit legs along x and y, a hit's u is its
// x and its v is its y, so the rows can be checked by eye: (0.75, 0.75) has u + v = 1.5 and lies
// outside.
#define UNIT_TRIANGLE {0, 0, 0, 1, 0, 0, 0, 1, 0}

// Edges and corners count as hits, and so does t = 0 whichever way the ray points. The parallel
// test looks at the size of den = normal . direction, not at the angle: `tiny_triangle` is met
// head on, yet its den is 1e-4 * 1e-4 = 1e-8, under the 1e-07 bound. `oblique_ray` reaches z = 0
// at t = 2, which gives (2 * 0.125, 2 * 0.25, 0).
const RayCase ray_cases[] = {
    {"inside", {0.25f, 0.25f, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_hit, {0.25f, 0.25f, 0}},
    {"from_the_back_side", {0.25f, 0.25f, 1}, {0, 0, -1}, UNIT_TRIANGLE, ray_hit, {0.25f, 0.25f, 0}},
    {"outside_past_hypotenuse", {0.75f, 0.75f, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_outside,
     {0.75f, 0.75f, 0}},
    {"outside_u_above_one", {1.5f, -0.25f, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_outside,
     {1.5f, -0.25f, 0}},
    {"outside_u_below_zero", {-0.25f, 0.5f, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_outside,
     {-0.25f, 0.5f, 0}},
    {"outside_v_below_zero", {0.5f, -0.25f, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_outside,
     {0.5f, -0.25f, 0}},
    {"plane_behind_origin", {0.25f, 0.25f, 1}, {0, 0, 1}, UNIT_TRIANGLE, ray_behind, untouched},
    {"corner_p1", {0, 0, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_hit, {0, 0, 0}},
    {"corner_p2", {1, 0, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_hit, {1, 0, 0}},
    {"corner_p3", {0, 1, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_hit, {0, 1, 0}},
    {"edge_hypotenuse", {0.5f, 0.5f, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_hit, {0.5f, 0.5f, 0}},
    {"edge_u_zero", {0, 0.5f, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_hit, {0, 0.5f, 0}},
    {"edge_v_zero", {0.5f, 0, -1}, {0, 0, 1}, UNIT_TRIANGLE, ray_hit, {0.5f, 0, 0}},
    {"parallel_below", {0.25f, 0.25f, -1}, {1, 0, 0}, UNIT_TRIANGLE, ray_parallel, untouched},
    {"parallel_in_plane", {0.25f, 0.25f, 0}, {1, 0, 0}, UNIT_TRIANGLE, ray_parallel, untouched},
    {"collinear_points", {0, 0, -1}, {0, 0, 1}, {0, 0, 0, 1, 1, 1, 2, 2, 2}, ray_parallel, untouched},
    {"repeated_point", {0, 0, -1}, {0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 1, 0}, ray_parallel, untouched},
    {"origin_on_plane_inside", {0.25f, 0.25f, 0}, {0, 0, 1}, UNIT_TRIANGLE, ray_hit,
     {0.25f, 0.25f, 0}},
    {"origin_on_plane_pointing_away", {0.25f, 0.25f, 0}, {0, 0, -1}, UNIT_TRIANGLE, ray_hit,
     {0.25f, 0.25f, 0}},
    {"origin_on_plane_outside", {2, 2, 0}, {0, 0, 1}, UNIT_TRIANGLE, ray_outside, {2, 2, 0}},
    {"oblique_ray", {0, 0, -2}, {0.125f, 0.25f, 1}, UNIT_TRIANGLE, ray_hit, {0.25f, 0.5f, 0}},
    {"offset_triangle", {5.5f, -3, 2.25f}, {-1, 0, 0}, {2, -4, 2, 2, -2, 2, 2, -4, 4}, ray_hit,
     {2, -3, 2.25f}},
    // The normal's size counts, not its direction: den exactly at the bound goes on ...
    {"den_at_bound", {0.25f, 0.25f, -1}, {0, 0, 1e-07f}, UNIT_TRIANGLE, ray_hit,
     {0.25f, 0.25f, 0}},
    // ... one float below it is parallel, and so is a plain ray at a tiny triangle.
    {"den_below_bound", {0.25f, 0.25f, -1}, {0, 0, std::nextafter(1e-07f, 0.0f)}, UNIT_TRIANGLE,
     ray_parallel, untouched},
    {"tiny_triangle", {0, 0, -1}, {0, 0, 1}, {0, 0, 0, 1e-4f, 0, 0, 0, 1e-4f, 0}, ray_parallel,
     untouched},
};

TEST(intersect_ray_triangle, known_cases) {
    for (const RayCase &c : ray_cases) {
        SCOPED_TRACE(c.name);
        Vector3 hit = untouched;
        const int result = intersect_ray_triangle(c.origin, c.direction, c.triangle, hit);
        EXPECT_EQ(result, c.result);
        // Here t is about 1e7, so a rounding error in it reaches z through the direction's z. The
        // direction's x and y are 0, so t adds nothing to them and they can still be compared
        // exactly.
        if (c.name == std::string("den_at_bound")) {
            // t = 1 / 1e-07 in double does not bring z back to exactly 0
            EXPECT_EQ(hit.x, c.hit.x);
            EXPECT_EQ(hit.y, c.hit.y);
            EXPECT_NEAR(hit.z, 0.0f, 1e-6f);
        } else {
            EXPECT_TRUE(test::same_values(hit, c.hit)) << show(hit) << " expected " << show(c.hit);
        }
    }
}

// A sliver whose edge products cancel exactly: d12 * d12 - d11 * d22 is 0, so k is infinite and u
// and v come out as 0 * infinity. Without the NaN test a ray far outside counts as a hit.
TEST(intersect_ray_triangle, sliver_with_infinite_k_is_outside) {
    // The third corner is only 1e-6 away from the line through the first two, which makes the two
    // long edges equal as far as their dot products can tell.
    const float sliver[9] = {0, 0, 0, 1024, 0, 0, 1024, 1e-6f, 0};

    // Show that the sliver really has an infinite k and a usable normal.
    const double d11 = 1024.0 * 1024.0, d12 = 1024.0 * 1024.0;
    // The added 1e-12 is far below half the spacing of doubles near 2^20 (about 1.2e-10), so the
    // sum rounds back to exactly 1024 * 1024.
    const double d22 = 1024.0 * 1024.0 + double(1e-6f) * 1e-6f;
    ASSERT_EQ(d12 * d12 - d11 * d22, 0.0);
    // For a ray along z, den is about 1.02e-3. Were it under the bound, the function would answer
    // parallel and the infinite k would not be reached.
    ASSERT_GE(1024.0 * 1e-6f, 1e-07);

    // Points far off the sliver on different sides; the plane z = 0 is met at t = 1, and the point
    // there must be written although the answer is outside.
    const struct {
        Vector3 origin;
        Vector3 hit;
    } rows[] = {
        {{-5000, 3000, -1}, {-5000, 3000, 0}},
        {{70000, -12, -1}, {70000, -12, 0}},
        {{512, 9000, -1}, {512, 9000, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(show(row.origin));
        Vector3 hit = untouched;
        EXPECT_EQ(intersect_ray_triangle(row.origin, {0, 0, 1}, sliver, hit), ray_outside);
        EXPECT_TRUE(test::same_values(hit, row.hit)) << show(hit);
    }
}

// ---- triangle_area, barycentric_weights, interpolate_normal --------------------------------------

TEST(triangle_area, known_cases) {
    // The value is the length of the edge cross product, twice the geometric area: legs of 2 and 2
    // give 4, and further down legs of 3 and 4 give 12.
    EXPECT_EQ(triangle_area({0, 0, 0}, {2, 0, 0}, {0, 2, 0}), 4.0);
    EXPECT_EQ(triangle_area({0, 0, 0}, {0, 2, 0}, {2, 0, 0}), 4.0);  // never negative
    EXPECT_EQ(triangle_area({1, 1, 1}, {1, 4, 1}, {1, 1, 5}), 12.0);
    EXPECT_EQ(triangle_area({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), 0.0);
    EXPECT_EQ(triangle_area({3, 3, 3}, {3, 3, 3}, {3, 3, 3}), 0.0);
}

TEST(barycentric_weights, known_cases) {
    const Vector3 p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 1, 0};
    // Weights come from unsigned areas divided by their sum. For (2, 0, 0) signed weights would be
    // (-1, 2, 0); the magnitudes 1, 2, 0 give 1/3, 2/3, 0 instead. Outside the triangle the
    // weights therefore still add up to 1 but no longer rebuild the point.
    const struct {
        const char *name;
        Vector3 x, weights;
    } rows[] = {
        {"corner_p1", p1, {1, 0, 0}},
        {"corner_p2", p2, {0, 1, 0}},
        {"corner_p3", p3, {0, 0, 1}},
        {"inside", {0.25f, 0.25f, 0}, {0.5f, 0.25f, 0.25f}},
        {"edge_midpoint", {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}},
        // raw weights (1, 2, 0) sum to 3 and are divided by it
        {"outside_point", {2, 0, 0}, {float(1.0 / 3.0), float(2.0 / 3.0), 0}},
        // raw weights (1, 1, 1)
        {"outside_opposite_corner", {1, 1, 0}, {float(1.0 / 3.0), float(1.0 / 3.0), float(1.0 / 3.0)}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Vector3 w = untouched;
        barycentric_weights(row.x, p1, p2, p3, w);
        EXPECT_TRUE(test::same_values(w, row.weights)) << show(w);
    }

    Vector3 w;
    // A third has no exact float, so this row needs a tolerance and stands apart from the table.
    barycentric_weights({1.0f / 3, 1.0f / 3, 0}, p1, p2, p3, w);
    EXPECT_NEAR(w.x, 1.0 / 3, 1e-6);
    EXPECT_NEAR(w.y, 1.0 / 3, 1e-6);
    EXPECT_NEAR(w.z, 1.0 / 3, 1e-6);
}

TEST(interpolate_normal, equal_normals_give_that_normal_anywhere_in_the_plane) {
    const Vector3 p1{1, 2, 3}, p2{4, 2, 3}, p3{1, 6, 3};
    const Vector3 n{0.6f, 0, 0.8f};
    // In turn a corner, an inside point, a point far outside and the midpoint of edge p2 p3. The
    // normal comes back at all of them because the weights are divided by their sum; without that,
    // the far point would return a longer vector.
    for (const Vector3 x : {Vector3{1, 2, 3}, Vector3{2, 3, 3}, Vector3{10, -7, 3}, Vector3{2.5f, 4, 3}}) {
        SCOPED_TRACE(show(x));
        Vector3 out = untouched;
        interpolate_normal(x, p1, n, p2, n, p3, n, out);
        EXPECT_NEAR(out.x, n.x, 5e-7);
        // Exact, since every term of the blend is a weight times 0.
        EXPECT_EQ(out.y, 0.0f);
        EXPECT_NEAR(out.z, n.z, 5e-7);
    }
}

TEST(interpolate_normal, blends_by_weight_without_normalising) {
    const Vector3 p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 1, 0};
    const Vector3 n1{1, 0, 0}, n2{0, 1, 0}, n3{0, 0, 1};
    Vector3 out;
    // At p2 the weights are (0, 1, 0), so n2 must come through unchanged.
    interpolate_normal(p2, p1, n1, p2, n2, p3, n3, out);
    EXPECT_TRUE(test::same_values(out, n2));
    interpolate_normal({0.25f, 0.25f, 0}, p1, n1, p2, n2, p3, n3, out);
    EXPECT_TRUE(test::same_values(out, Vector3{0.5f, 0.25f, 0.25f})) << show(out);
    // corner normals of different lengths are not normalised
    interpolate_normal({0.5f, 0, 0}, p1, Vector3{0, 0, 2}, p2, Vector3{0, 0, 4}, p3, n3, out);
    // Halfway along p1 p2 the weights are (0.5, 0.5, 0): 0.5 * 2 + 0.5 * 4 = 3.
    EXPECT_TRUE(test::same_values(out, Vector3{0, 0, 3})) << show(out);
}

// ---- cos_angle, unit_cross ----------------------------------------------------------------------

TEST(cos_angle, known_cases) {
    // A zero vector has no direction; the answer is defined as 0 so that callers don't get the NaN
    // of 0 / 0.
    EXPECT_EQ(cos_angle({0, 0, 0}, {1, 2, 3}), 0.0);
    EXPECT_EQ(cos_angle({1, 2, 3}, {0, 0, 0}), 0.0);
    EXPECT_EQ(cos_angle({0, 0, 0}, {0, 0, 0}), 0.0);
    EXPECT_EQ(cos_angle({1, 0, 0}, {0, 1, 0}), 0.0);
    EXPECT_EQ(cos_angle({1, 0, 0}, {-2, 0, 0}), -1.0);
    // Both lengths are exactly 3, so 9 / 9 gives 1 without rounding. The last check uses a vector
    // whose length is not exact, and there even a vector against itself is only close to 1.
    EXPECT_EQ(cos_angle({1, 2, 2}, {1, 2, 2}), 1.0);
    EXPECT_EQ(cos_angle({0, 3, 0}, {0, 0.5f, 0}), 1.0);
    EXPECT_NEAR(cos_angle({1, 0, 0}, {1, 1, 0}), std::sqrt(0.5), 1e-7);
    EXPECT_NEAR(cos_angle({0.3f, -0.7f, 1.9f}, {0.3f, -0.7f, 1.9f}), 1.0, 2e-7);
}

// Swapping the operands flips the sign, and the operands' lengths drop out: (2, 0, 0) x (0, 0, 3)
// is (0, -6, 0), returned as (0, -1, 0). Parallel or zero operands give the zero vector instead of
// a division by zero.
TEST(unit_cross, known_cases) {
    const struct {
        Vector3 a, b, c;
    } rows[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{2, 0, 0}, {0, 0, 3}, {0, -1, 0}},
        {{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}},
        {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}},
        {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(show(row.a));
        SCOPED_TRACE(show(row.b));
        Vector3 c = untouched;
        unit_cross(row.a, row.b, c);
        EXPECT_TRUE(test::same_values(c, row.c)) << show(c);
    }
}

// ---- base_angle ---------------------------------------------------------------------------------

TEST(base_angle, known_cases) {
    // Below every expected angle in the table, so a row that wrongly took the fallback path would
    // fail.
    const float fallback = -7.25f;
    // These coordinates and the whole-number segments add and subtract exactly in float, so the
    // function gets back precisely the segment written in the row.
    const Vector3 p0{1.5f, -2, 0.25f};
    // The float nearest to pi / 2, about 4.4e-8 above it. The rows with Z dominant subtract this
    // rounded value, so `z_segment_y` expects roughly -4.4e-8 and not 0.
    const float half_pi = 1.5707963705062866f;
    const struct {
        const char *name;
        // The component of `root_direction` with the largest magnitude picks the axis to drop, and
        // the segment's other two components give the angle. With Y dropped, opposite segments
        // share an angle: (1, 0, 1) and (-1, 0, -1) both give 3 pi / 4.
        Vector3 root_direction, segment;
        double expected;
    } rows[] = {
        {"y_segment_x", {0, 1, 0}, {1, 0, 0}, pi / 2},
        {"y_segment_x_z", {0, 1, 0}, {1, 0, 1}, 3 * pi / 4},
        {"y_segment_minus_x_z", {0, 1, 0}, {-1, 0, 1}, pi / 4},
        {"y_segment_minus_x", {0, 1, 0}, {-1, 0, 0}, pi / 2},
        {"y_segment_x_minus_z", {0, 1, 0}, {1, 0, -1}, pi / 4},
        {"y_segment_minus_x_minus_z", {0, 1, 0}, {-1, 0, -1}, 3 * pi / 4},
        {"y_down_segment_z", {0, -1, 0}, {0, 0, 2}, pi},
        {"x_segment_y", {1, 0, 0}, {0, 1, 0}, pi / 2},
        {"x_segment_z", {-1, 0, 0}, {0, 0, 1}, 0},
        {"x_segment_minus_z", {1, 0.5f, 0}, {0, 0, -1}, pi},
        {"z_segment_x", {0, 0, 1}, {1, 0, 0}, 0 - double(half_pi)},
        {"z_segment_minus_x", {0, 0, -1}, {-1, 0, 0}, pi - double(half_pi)},
        {"z_segment_y", {0, 0, 1}, {0, 3, 0}, pi / 2 - double(half_pi)},
        // ties: Y before X and Z, then X before Z
        {"tie_x_y_goes_to_y", {1, 1, 0}, {0, 0, 1}, pi},
        {"tie_all_goes_to_y", {-1, 1, 1}, {0, 0, 1}, pi},
        {"tie_x_z_goes_to_x", {1, 0, 1}, {0, 1, 0}, pi / 2},
        {"tie_x_z_goes_to_x_negative", {-1, 0, -1}, {0, 0, 1}, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Vector3 p1{p0.x + row.segment.x, p0.y + row.segment.y, p0.z + row.segment.z};
        EXPECT_EQ(base_angle(row.root_direction, p0, p1, fallback), float(row.expected));
    }
}

TEST(base_angle, segment_along_the_dominant_axis_returns_the_fallback_unchanged) {
    const Vector3 p0{1, 1, 1};
    // -0.0f compares equal to 0.0f, hence the separate sign check; 3.0e20f would show up if the
    // fallback were wrapped into an angle range.
    for (const float fallback : {0.0f, -7.25f, 3.0e20f, -0.0f}) {
        EXPECT_EQ(std::signbit(base_angle({0, 1, 0}, p0, {1, 6, 1}, fallback)), std::signbit(fallback));
        EXPECT_EQ(base_angle({0, 1, 0}, p0, {1, 6, 1}, fallback), fallback);
        // Y still dominates by magnitude although it is negative and the direction is tilted, and
        // the segment runs straight down it.
        EXPECT_EQ(base_angle({0.2f, -1, 0.3f}, p0, {1, -3, 1}, fallback), fallback);
        EXPECT_EQ(base_angle({1, 0, 0}, p0, {4, 1, 1}, fallback), fallback);
        EXPECT_EQ(base_angle({0, 0, 1}, p0, {1, 1, 0.5f}, fallback), fallback);
        // A segment of length zero has nothing left after the drop either, so it takes the same
        // path.
        EXPECT_EQ(base_angle({0, 0, 1}, p0, p0, fallback), fallback);
    }
    // NaN is unequal to itself, so it can't go through the loop's equality checks.
    EXPECT_TRUE(std::isnan(base_angle({0, 1, 0}, p0, p0, NAN)));
}

// ---- seeded random cases against double-precision references --------------------------------

// Floats on a coarse grid of 1/64 within [-8, 8]: products stay exact in double, so the plain
// references below classify exactly.
class GridFloats {
public:
    // The standard fixes the output of `std::mt19937` for a given seed, so a failing case number
    // points to the same case on every platform.
    explicit GridFloats(uint32_t seed) : engine_(seed) {}
    // The remainder is 0 to 1024, giving -512 to 512 and then -8 to 8 with both ends included. The
    // cast to int must come before the subtraction, or values under 512 would wrap around as
    // unsigned.
    float next() { return float(int(engine_() % 1025) - 512) / 64.0f; }
    // A brace list is evaluated left to right, which fixes the order x, y, z. Function arguments
    // in parentheses would leave the order of the draws open.
    Vector3 vector() { return {next(), next(), next()}; }

private:
    std::mt19937 engine_;
};

// a . (b x c), expanded along a. Swapping two arguments flips the sign, so the argument order in
// the reference formulas matters.
double det3(const double a[3], const double b[3], const double c[3]) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// Signed volumes tell whether the line of the ray passes inside the triangle.
TEST(intersect_ray_triangle, random_rays_agree_with_signed_volumes) {
    GridFloats random(20261218);
    // Indexed by the result code, which must therefore stay within 0 to 3.
    int seen[4] = {};
    for (int i = 0; i < 20000; ++i) {
        const Vector3 p[3] = {random.vector(), random.vector(), random.vector()};
        const Vector3 o = random.vector();
        const Vector3 d = random.vector();
        const float triangle[9] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z};

        // Reference: the ray's line against each edge, in exact double arithmetic on the grid
        const double e1[3] = {double(p[1].x) - p[0].x, double(p[1].y) - p[0].y, double(p[1].z) - p[0].z};
        const double e2[3] = {double(p[2].x) - p[0].x, double(p[2].y) - p[0].y, double(p[2].z) - p[0].z};
        const double w[3] = {double(o.x) - p[0].x, double(o.y) - p[0].y, double(o.z) - p[0].z};
        const double dd[3] = {d.x, d.y, d.z};
        const double den = det3(e1, e2, dd);  // = (e1 x e2) . d
        // Also keeps the divisions below away from zero; 1e-3 is ten thousand times the function's
        // own bound, so parallel is not an expected answer here.
        if (std::fabs(den) < 1e-3) continue;  // far from the parallel bound only
        // For the unit triangle with o = (0.25, 0.25, -1) and d = (0, 0, 1): den = 1, det3(e1, e2,
        // w) = -1, so t = 1, and u and v both come out as 0.25.
        const double t = -det3(e1, e2, w) / den;
        const double u = det3(w, e2, dd) / den;  // Cramer on u e1 + v e2 - t d = o - p1
        const double v = det3(e1, w, dd) / den;
        const double margin = 1e-4;
        // Near a boundary, rounding in the tested function may fairly tip the answer either way,
        // so those cases are dropped. v close to 1 needs no check of its own: with u >= 0 that
        // limit is already covered by u + v.
        if (std::fabs(t) < margin || std::fabs(u) < margin || std::fabs(v) < margin ||
            std::fabs(u - 1) < margin || std::fabs(u + v - 1) < margin)
            continue;
        // The sign of t is decided first: a plane behind the origin is `ray_behind` even when the
        // line would miss the triangle.
        const int expected = t < 0 ? ray_behind : (u < 0 || u > 1 || v < 0 || u + v > 1) ? ray_outside : ray_hit;

        Vector3 hit = untouched;
        const int result = intersect_ray_triangle(o, d, triangle, hit);
        // ASSERT and not EXPECT: it leaves the test before an unexpected code is used as an index.
        ASSERT_EQ(result, expected) << "case " << i;
        ++seen[result];
        if (result == ray_hit || result == ray_outside) {
            // The error of the hit point grows with the distance travelled along the ray, so the
            // tolerance grows with it.
            const double scale = 1 + std::fabs(t) * (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z));
            EXPECT_NEAR(hit.x, o.x + t * d.x, 1e-6 * scale * 8);
            EXPECT_NEAR(hit.y, o.y + t * d.y, 1e-6 * scale * 8);
            EXPECT_NEAR(hit.z, o.z + t * d.z, 1e-6 * scale * 8);
        } else {
            EXPECT_TRUE(test::same_values(hit, untouched));
        }
    }
    // Guards the test itself: if the generator or the skips changed so that one outcome hardly
    // occurred, the loop would pass while checking little.
    EXPECT_GT(seen[ray_hit], 100);
    EXPECT_GT(seen[ray_behind], 100);
    EXPECT_GT(seen[ray_outside], 100);
}

TEST(unit_cross, random_vectors_are_unit_and_perpendicular) {
    GridFloats random(7);
    for (int i = 0; i < 5000; ++i) {
        const Vector3 a = random.vector(), b = random.vector();
        Vector3 c;
        unit_cross(a, b, c);
        const double cx = double(a.y) * b.z - double(a.z) * b.y;
        const double cy = double(a.z) * b.x - double(a.x) * b.z;
        const double cz = double(a.x) * b.y - double(a.y) * b.x;
        const double len = std::sqrt(cx * cx + cy * cy + cz * cz);
        // Comparing with exactly 0 is sound because grid products and their differences carry no
        // rounding; it holds for parallel and for zero vectors.
        if (len == 0) {
            EXPECT_TRUE(test::same_values(c, Vector3{0, 0, 0}));
            continue;
        }
        // A few float steps at 1, where the spacing is about 1.2e-7. Matching the normalised
        // reference covers both the length and the right angles.
        EXPECT_NEAR(c.x, cx / len, 3e-7);
        EXPECT_NEAR(c.y, cy / len, 3e-7);
        EXPECT_NEAR(c.z, cz / len, 3e-7);
    }
}

TEST(barycentric_weights, random_points_inside_rebuild_the_point) {
    GridFloats random(99);
    // A second engine, so that drawing weights does not shift the sequence of triangles.
    std::mt19937 engine(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 3000; ++i) {
        const Vector3 p1 = random.vector(), p2 = random.vector(), p3 = random.vector();
        // The weights are divided by this area, so a thin triangle would magnify the rounding of x
        // beyond the tolerance.
        if (triangle_area(p1, p2, p3) < 1) continue;
        double a = unit(engine), b = unit(engine);
        // Folds the unit square onto its lower half so that c is not negative: (0.9, 0.6) becomes
        // (0.1, 0.4) and c = 0.5. With a negative c the point would lie outside, where the weights
        // don't rebuild it.
        if (a + b > 1) {
            a = 1 - a;
            b = 1 - b;
        }
        const double c = 1 - a - b;
        const Vector3 x{float(a * p1.x + b * p2.x + c * p3.x), float(a * p1.y + b * p2.y + c * p3.y),
                        float(a * p1.z + b * p2.z + c * p3.z)};
        Vector3 w;
        barycentric_weights(x, p1, p2, p3, w);
        // Much wider than float precision because x was rounded to float, which moves it slightly
        // within and off the plane.
        EXPECT_NEAR(w.x, a, 2e-4) << i;
        EXPECT_NEAR(w.y, b, 2e-4) << i;
        EXPECT_NEAR(w.z, c, 2e-4) << i;
        EXPECT_LE(double(w.x) + w.y + w.z, 1 + 1e-5);
    }
}

}  // namespace
}  // namespace zel
