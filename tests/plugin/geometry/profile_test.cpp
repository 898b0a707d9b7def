// Profiles: the regular polygon, moves, turns, reversal, the mitre and the 3 x 3 elimination;
// the known cases as tables, then seeded random cases against plain double-precision references.
#include "geometry/profile.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace zel {
namespace {

// Checks the profile functions in two ways: small tables of cases with worked answers, and seeded
// random inputs judged against formulas evaluated here in double precision. The table tests mostly
// demand exact results, because their numbers come out exact in binary, while the random tests and
// the polygon tests allow a tolerance scaled to the size of the values. Since the library
// functions change a profile or matrix in place, a test saves what it needs of the input before
// the call. The random tests also skip ill-conditioned inputs, and two of them count what was
// covered so that a filter cannot quietly empty them.
constexpr double pi = 3.14159265358979323846;



// Nine significant digits are enough to tell any two different floats apart, so a failure by one
// unit in the last place still shows in the message.
std::string show(const Vector3 &v) {
    std::ostringstream out;
    out << std::setprecision(9) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

// A profile with the given vertices. Profiles are not copyable; this holds one in place.
struct Given {
    Profile profile;
    // The count sizes the array before the body fills it, so the vertices keep the order of the
    // list. The count is cast to 16 bits, which would wrap for a list longer than 65535.
    Given(std::initializer_list<Vector3> points) : profile(uint16_t(points.size())) {
        int i = 0;
        for (const Vector3 &v : points) profile.vertices[i++] = v;
    }
};

// ---- the record ---------------------------------------------------------------------------------

TEST(Profile, construction_allocates_the_count) {
    Profile p(5);
    EXPECT_EQ(p.vertex_count, 5);
    ASSERT_TRUE(p.valid());
    ASSERT_NE(p.vertices, nullptr);
    // A count of zero is a legitimate profile and has to report itself valid, even though there is
    // no vertex to point at.
    Profile empty(0);
    EXPECT_EQ(empty.vertex_count, 0);
    EXPECT_TRUE(empty.valid());
}

TEST(Profile, assignment_copies_into_the_existing_array) {
    Given source_given{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    Profile &source = source_given.profile;
    Profile target(3);
    // Remembering the address shows that assignment writes through the array the target already
    // owns. Taking over the source's pointer would leave two profiles sharing one array.
    const Vector3 *array = target.vertices;
    target = source;
    EXPECT_EQ(target.vertices, array);
    EXPECT_NE(target.vertices, source.vertices);
    EXPECT_EQ(target.vertex_count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(test::same_values(target.vertices[i], source.vertices[i]));

    // a larger target keeps its array and takes the smaller count
    Profile larger(6);
    const Vector3 *larger_array = larger.vertices;
    larger = source;
    EXPECT_EQ(larger.vertices, larger_array);
    EXPECT_EQ(larger.vertex_count, 3);
    EXPECT_TRUE(test::same_values(larger.vertices[2], Vector3{7, 8, 9}));

    target = target;  // self-assignment changes nothing
    EXPECT_TRUE(test::same_values(target.vertices[1], Vector3{4, 5, 6}));
}

// ---- make_regular_profile -------------------------------------------------------------------------

TEST(make_regular_profile, known_cases) {
    // Vertices lie in the XZ plane, and the roll is in radians, turning from +X towards +Z. For
    // "square" a diameter of 2 gives radius 1 and corners at 0, 90, 180 and 270 degrees; a roll of
    // pi / 2 starts the same square one corner later.
    const struct {
        const char *name;
        int count;
        float diameter, roll;
        std::vector<Vector3> expected;
    } rows[] = {
        {"square", 4, 2, 0, {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}}},
        {"square_rolled", 4, 2, float(pi / 2), {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}}},
        {"pair", 2, 3, 0.3f,
         {{float(1.5 * std::cos(0.3f)), 0, float(1.5 * std::sin(0.3f))},
          {float(-1.5 * std::cos(0.3f)), 0, float(-1.5 * std::sin(0.3f))}}},
        {"single", 1, 4, 1.0f, {{float(2 * std::cos(1.0f)), 0, float(2 * std::sin(1.0f))}}},
        {"triangle", 3, 2, 0,
         {{1, 0, 0}, {-0.5f, 0, float(std::sqrt(0.75))}, {-0.5f, 0, -float(std::sqrt(0.75))}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Profile p(uint16_t(row.count));
        make_regular_profile(p, row.diameter, row.roll);
        for (int i = 0; i < row.count; ++i) {
            SCOPED_TRACE(i);
            // The tolerance follows the diameter, 8e-7 for a diameter of 2, because cosines such
            // as that of float(pi / 2) do not come out as exactly zero. The y component is never
            // turned, so it is compared exactly.
            EXPECT_NEAR(p.vertices[i].x, row.expected[i].x, 4e-7 * row.diameter);
            EXPECT_EQ(p.vertices[i].y, 0.0f);
            EXPECT_NEAR(p.vertices[i].z, row.expected[i].z, 4e-7 * row.diameter);
        }
    }
}

TEST(make_regular_profile, first_vertex_is_exact_and_the_rest_turn_by_one_step) {
    for (int n : {1, 2, 3, 5, 7, 16, 100, 1000}) {
        SCOPED_TRACE(n);
        // The braces matter: with parentheses around uint16_t(n) this line would declare a
        // function taking a parameter n instead of a profile.
        Profile p{uint16_t(n)};
        const float diameter = 0.37f, roll = 2.5f;
        make_regular_profile(p, diameter, roll);
        // The radius is rounded to single here and then multiplied by a double-precision cosine or
        // sine. The first vertex must match that sequence exactly, so a different rounding order
        // would fail.
        const float r = float(double(diameter) * 0.5);
        EXPECT_TRUE(test::same_values(p.vertices[0], Vector3{float(r * std::cos(double(roll))), 0,
                                                 float(r * std::sin(double(roll)))}));
        // The turn accumulates single-precision error: allow for it along the polygon.
        const double step = 2 * pi / n;
        // Each vertex is turned from the one before, so the permitted error grows with i. With r =
        // 0.185 it is about 1.5e-7 at the first vertex and about 3.7e-5 at vertex 999.
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            const double angle = roll + i * step;
            const double tolerance = r * 2e-7 * (4 + i);
            EXPECT_NEAR(p.vertices[i].x, r * std::cos(angle), tolerance);
            EXPECT_EQ(p.vertices[i].y, 0.0f);
            EXPECT_NEAR(p.vertices[i].z, r * std::sin(angle), tolerance);
        }
    }
}

// ---- translate_profile, rotate_profile, reverse_profile -----------------------------------------

TEST(translate_profile, adds_the_offset_to_every_vertex) {
    Given p_given{{1, 2, 3}, {-1, 0.5f, 0}};
    Profile &p = p_given.profile;
    // The numbers are exact in binary, so equality can be demanded: 1 + 0.25 = 1.25, 2 - 2 = 0 and
    // 3 + 10 = 13.
    translate_profile(p, {0.25f, -2, 10});
    EXPECT_TRUE(test::same_values(p.vertices[0], Vector3{1.25f, 0, 13}));
    EXPECT_TRUE(test::same_values(p.vertices[1], Vector3{-0.75f, -1.5f, 10}));
    Given q_given{{1, 0, 0}};
    Profile &q = q_given.profile;
    // Neighbouring floats just above 1 are about 1.2e-7 apart, so adding 1e-8 falls back to 1.
    translate_profile(q, {1e-8f, 0, 0});  // rounds in single precision
    EXPECT_EQ(q.vertices[0].x, 1.0f);
}

TEST(rotate_profile, known_cases) {
    const Vector3 z_axis{0, 0, 1};
    // The turn is given by its cosine alone, so its angle runs from 0 to 90 degrees and its sense
    // comes from the axis. In "about_a_pivot" the point (2, 1, 5) is (1, 0, 5) from the pivot,
    // turns to (0, 1, 5) and lands on (1, 2, 5). Cosines outside 0 to 1 act as the nearer bound:
    // -0.5 gives the full right angle and 1.5 gives no turn.
    const struct {
        const char *name;
        Vector3 pivot, axis;
        double cosine;
        Vector3 in, out;
    } rows[] = {
        {"cosine_one_keeps", {3, -1, 2}, {0.6f, 0, 0.8f}, 1.0, {1.5f, 2.25f, -7}, {1.5f, 2.25f, -7}},
        {"right_angle_about_z", {0, 0, 0}, z_axis, 0.0, {1, 0, 0}, {0, 1, 0}},
        {"right_angle_about_z_y", {0, 0, 0}, z_axis, 0.0, {0, 1, 0}, {-1, 0, 0}},
        {"right_angle_about_x", {0, 0, 0}, {1, 0, 0}, 0.0, {0, 1, 0}, {0, 0, 1}},
        {"right_angle_about_y", {0, 0, 0}, {0, 1, 0}, 0.0, {0, 0, 1}, {1, 0, 0}},
        {"about_a_pivot", {1, 1, 0}, z_axis, 0.0, {2, 1, 5}, {1, 2, 5}},
        {"on_the_axis_stays", {1, 1, 0}, z_axis, 0.0, {1, 1, 7}, {1, 1, 7}},
        {"below_zero_is_right_angle", {0, 0, 0}, z_axis, -0.5, {1, 0, 0}, {0, 1, 0}},
        {"minus_one_is_right_angle", {0, 0, 0}, z_axis, -1.0, {1, 0, 0}, {0, 1, 0}},
        {"above_one_is_none", {0, 0, 0}, z_axis, 1.5, {1, 0, 0}, {1, 0, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Given p_given{row.in};
    Profile &p = p_given.profile;
        rotate_profile(p, row.pivot, row.axis, row.cosine);
        EXPECT_TRUE(test::same_values(p.vertices[0], row.out)) << show(p.vertices[0]);
    }

    Profile empty(0);
    // With no vertices the call must simply leave the profile as it was.
    rotate_profile(empty, {0, 0, 0}, z_axis, 0.5);
    EXPECT_EQ(empty.vertex_count, 0);
}

TEST(rotate_profile, clamped_cosines_match_the_bounds_bit_for_bit) {
    // The axis has unit length, 0.2304 + 0.36 + 0.4096 = 1, and no zero component, so all terms of
    // the rotation take part in the comparison.
    const Vector3 pivot{0.3f, -1.7f, 2.2f}, axis{0.48f, 0.6f, 0.64f};
    const Vector3 points[] = {{1.1f, 2.3f, -0.4f}, {-5, 0.01f, 3.3f}};
    // Rotation works in place, so each cosine gets a fresh profile built from the same two points,
    // and the results are copied out before that profile is destroyed.
    auto turned = [&](double cosine) {
        Given p_given{points[0], points[1]};
    Profile &p = p_given.profile;
        rotate_profile(p, pivot, axis, cosine);
        return std::vector<Vector3>{p.vertices[0], p.vertices[1]};
    };
    const auto at_zero = turned(0.0), at_one = turned(1.0);
    for (double cosine : {-0.5, -1.0, -1e30, -1e-300}) {
        const auto v = turned(cosine);
        EXPECT_TRUE(test::same_bits(v[0], at_zero[0]) && test::same_bits(v[1], at_zero[1])) << cosine;
    }
    // 1.0000000000000002 is the next double above 1. Such a cosine can come from rounding, and
    // without the clamp sqrt(1 - c * c) would take the root of a negative number and give NaN.
    for (double cosine : {1.5, 1.0000000000000002, 1e30}) {
        const auto v = turned(cosine);
        EXPECT_TRUE(test::same_bits(v[0], at_one[0]) && test::same_bits(v[1], at_one[1])) << cosine;
    }
}

// Covers an odd count, where the middle vertex stays, an even count, and the counts 1 and 0, where
// there is nothing to swap but the call still reports success.
TEST(reverse_profile, reverses_in_place) {
    const Vector3 a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9};
    Given three_given{a, b, c};
    Profile &three = three_given.profile;
    // The address is kept to show that the vertices move within the same array.
    const Vector3 *array = three.vertices;
    EXPECT_TRUE(reverse_profile(three));
    EXPECT_EQ(three.vertices, array);
    EXPECT_TRUE(test::same_values(three.vertices[0], c));
    EXPECT_TRUE(test::same_values(three.vertices[1], b));
    EXPECT_TRUE(test::same_values(three.vertices[2], a));

    Given two_given{a, b};
    Profile &two = two_given.profile;
    EXPECT_TRUE(reverse_profile(two));
    EXPECT_TRUE(test::same_values(two.vertices[0], b));
    EXPECT_TRUE(test::same_values(two.vertices[1], a));

    Given one_given{a};
    Profile &one = one_given.profile;
    EXPECT_TRUE(reverse_profile(one));
    EXPECT_TRUE(test::same_values(one.vertices[0], a));

    Profile none(0);
    EXPECT_TRUE(reverse_profile(none));
}

// ---- solve_linear_system ------------------------------------------------------------------------

struct SolveCase {
    const char *name;
    // Three equations, one per row: columns 0 to 2 hold the coefficients and column 3 the
    // right-hand side.
    double in[3][4];
    // The whole reduced matrix, not just the solution. When all three columns have a pivot the
    // diagonal reads -1, 1, -1, so the unknowns are -out[0][3], out[1][3] and -out[2][3].
    double out[3][4];
};

// In "smallest_pivot_and_reordering" the solution is (1, 1, 1), since 4 + 1 = 5, 2 + 1 = 3 and 1 +
// 1 = 2. The sign pattern does not carry over to a system lacking a pivot: in "zero_column" the
// first row keeps +1.
const SolveCase solve_cases[] = {
    // pivot rows 0, 1, 2; solution (2, 2, 3) read as -r0, +r1, -r2
    {"diagonal",
     {{2, 0, 0, 4}, {0, 4, 0, 8}, {0, 0, 1, 3}},
     {{-1, 0, 0, -2}, {0, 1, 0, 2}, {0, 0, -1, -3}}},
    // column 0 takes row 1 (2 beats 4), column 1 row 0 (tie with row 2), column 2 row 2
    {"smallest_pivot_and_reordering",
     {{4, 1, 0, 5}, {2, 0, 1, 3}, {0, 1, 1, 2}},
     {{-1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, -1, -1}}},
    // the system intersect_line_plane builds for (0,0,0)-(1,0,0) against (2,-1,0)-(2,1,0)
    {"meeting_lines",
     {{1, -0.0, 0, 2}, {0, -2, 0, -1}, {0, -0.0, 2, 0}},
     {{-1, 0, 0, -2}, {0, 1, 0, 0.5}, {0, 0, -1, 0}}},
    // column 1 is all zero and skipped; row 2 is left without a pivot and stays in the middle
    {"zero_column",
     {{1, 0, 0, 1}, {0, 0, 1, 2}, {0, 0, 0, 0}},
     {{1, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, -1, -2}}},
};

TEST(solve_linear_system, known_cases) {
    for (const SolveCase &c : solve_cases) {
        SCOPED_TRACE(c.name);
        double m[3][4];
        // The solver overwrites its argument, so it works on a copy and the table stays intact.
        std::memcpy(m, c.in, sizeof m);
        solve_linear_system(m);
        // Entries are compared exactly, except that -0.0 == 0.0 holds, so the sign of a zero in
        // the result does not matter.
        for (int r = 0; r < 3; ++r)
            for (int e = 0; e < 4; ++e) EXPECT_EQ(m[r][e], c.out[r][e]) << "row " << r << " entry " << e;
    }
}

// Expands along the first argument. The tests pass columns rather than rows, which is equally good
// because a matrix and its transpose have the same determinant.
double det3(const double a[3], const double b[3], const double c[3]) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// Any order of pivot rows, any reordering cycle: the result is the solution with the signs
// -, +, - against Cramer's rule.
TEST(solve_linear_system, random_systems_against_cramer) {
    // The fixed seed repeats the same run with a given standard library. The engine's output is
    // standardised, but the distribution's is not, so another library may test other numbers.
    std::mt19937 engine(4242);
    std::uniform_real_distribution<double> entry(-4, 4);
    int pivot_orders_seen = 0;
    bool seen[6] = {};
    for (int i = 0; i < 5000; ++i) {
        double m[3][4];
        for (auto &row : m)
            for (double &e : row) e = entry(engine);
        // The columns are saved now because the solver destroys the matrix they come from.
        const double c0[3] = {m[0][0], m[1][0], m[2][0]}, c1[3] = {m[0][1], m[1][1], m[2][1]},
                     c2[3] = {m[0][2], m[1][2], m[2][2]}, rhs[3] = {m[0][3], m[1][3], m[2][3]};
        const double det = det3(c0, c1, c2);
        // A small determinant would magnify rounding in both methods until they could differ for
        // no useful reason; it also keeps the divisions below away from zero.
        if (std::fabs(det) < 1) continue;
        // Cramer's rule: unknown k is the determinant with column k replaced by the right-hand
        // side, divided by the determinant of the coefficients.
        const double x[3] = {det3(rhs, c1, c2) / det, det3(c0, rhs, c2) / det, det3(c0, c1, rhs) / det};

        // which row the first column pivots on: the smallest non-zero magnitude
        int first = 0;
        // This has to be found before solving, since the solver reorders and rescales the rows.
        for (int r = 1; r < 3; ++r)
            if (std::fabs(m[r][0]) < std::fabs(m[first][0])) first = r;

        solve_linear_system(m);
        const double tolerance = 1e-7 * (1 + std::fabs(x[0]) + std::fabs(x[1]) + std::fabs(x[2]));
        EXPECT_NEAR(-m[0][3], x[0], tolerance) << i;
        EXPECT_NEAR(m[1][3], x[1], tolerance) << i;
        EXPECT_NEAR(-m[2][3], x[2], tolerance) << i;
        const double diagonal[3] = {-1, 1, -1};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(m[r][col], r == col ? diagonal[r] : 0.0, 1e-12) << i;
        // Counts a row the first time it leads, so the total can reach 3 however many systems are
        // solved.
        if (!seen[first]) ++pivot_orders_seen;
        seen[first] = true;
    }
    EXPECT_EQ(pivot_orders_seen, 3);  // every row led at least once
}

// ---- intersect_line_plane, miter_profile ------------------------------------------------------

TEST(intersect_line_plane, known_cases) {
    // No expected result contains this value, so a call that returned without writing its output
    // would be caught.
    const Vector3 sentinel{-777, -777, -777};
    const struct {
        const char *name;
        Vector3 p0, p1, q0, q1, result;
    } rows[] = {
        {"meeting", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, {2, 0, 0}},
        {"skew", {0, 0, 0}, {1, 0, 0}, {2, -1, 1}, {2, 1, 1}, {2, 0, 0}},
        {"parallel_same_direction", {0, 0, 0}, {1, 0, 0}, {5, 3, -2}, {7, 3, -2}, {1, 0, 0}},
        {"parallel_coinciding", {0, 0, 0}, {1, 0, 0}, {-4, 0, 0}, {-2, 0, 0}, {1, 0, 0}},
        {"behind_the_start", {1, 1, 1}, {1, 2, 1}, {0, -3, 1}, {1, -3, 1}, {1, -3, 1}},
        {"offset_meeting", {1, 2, 3}, {2, 3, 3}, {5, 0, 3}, {5, 1, 3}, {5, 6, 3}},
        {"zero_first_line", {3, 4, 5}, {3, 4, 5}, {0, 0, 0}, {1, 0, 0}, {3, 4, 5}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Vector3 r = sentinel;
        intersect_line_plane(r, row.p0, row.p1, row.q0, row.q1);
        EXPECT_TRUE(test::same_values(r, row.result)) << show(r);
    }
}

TEST(intersect_line_plane, opposite_directions_are_solved_not_taken_as_parallel) {
    // cos_angle is -1, not 1: the system has no pivot for g and still gives a point of line 1
    Vector3 r;
    intersect_line_plane(r, {0, 0, 0}, {1, 0, 0}, {5, 3, 0}, {4, 3, 0});
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << show(r);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.z, 0.0f);
}

// The nearest point of line 1 to line 2, from the closed form.
TEST(intersect_line_plane, random_lines_give_the_nearest_point) {
    std::mt19937 engine(77);
    std::uniform_real_distribution<float> coordinate(-5, 5);
    auto point = [&] { return Vector3{coordinate(engine), coordinate(engine), coordinate(engine)}; };
    for (int i = 0; i < 5000; ++i) {
        const Vector3 p0 = point(), p1 = point(), q0 = point(), q1 = point();
        const double u[3] = {double(p1.x) - p0.x, double(p1.y) - p0.y, double(p1.z) - p0.z};
        const double v[3] = {double(q1.x) - q0.x, double(q1.y) - q0.y, double(q1.z) - q0.z};
        const double w[3] = {double(q0.x) - p0.x, double(q0.y) - p0.y, double(q0.z) - p0.z};
        auto dot = [](const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        const double uu = dot(u, u), vv = dot(v, v), uv = dot(u, v), wu = dot(w, u), wv = dot(w, v);
        const double den = uu * vv - uv * uv;
        if (den < 1e-2 * uu * vv) continue;  // nearly parallel lines are ill-conditioned
        // This is the multiple of u that minimises the distance between the lines. For the
        // "meeting" case uu = 1, vv = 4, uv = 0, wu = 2 and wv = -2, so den = 4 and a = 8 / 4 = 2,
        // which gives (2, 0, 0).
        const double a = (wu * vv - wv * uv) / den;
        Vector3 r;
        intersect_line_plane(r, p0, p1, q0, q1);
        // The rounding error in the direction is multiplied by a, so a meeting point far along the
        // line is given proportionally more room.
        const double tolerance = 1e-5 * (1 + std::fabs(a)) * 10;
        EXPECT_NEAR(r.x, p0.x + a * u[0], tolerance) << i;
        EXPECT_NEAR(r.y, p0.y + a * u[1], tolerance) << i;
        EXPECT_NEAR(r.z, p0.z + a * u[2], tolerance) << i;
    }
}

TEST(miter_profile, each_vertex_meets_its_own_pair_of_lines) {
    // Two segments of a square tube bending by a right angle at the origin: the incoming one
    // along +X, the outgoing one along +Y. Edge i of both passes through the same corner.
    Given a_given{{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}};
    const Profile &a = a_given.profile;
    Given b_given{{0, 1, 1}, {0, -1, 1}, {0, -1, -1}};
    const Profile &b = b_given.profile;
    Given c_given{{-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    const Profile &c = c_given.profile;
    Given d_given{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}};
    const Profile &d = d_given.profile;
    Profile result(3);
    // Vertex i of a and b spans the first line and vertex i of c and d the second. For vertex 1
    // the first runs along y = -1, z = 1 and the second along x = 1, z = 1, so they meet at (1,
    // -1, 1).
    miter_profile(result, a, b, c, d);
    EXPECT_TRUE(test::same_values(result.vertices[0], Vector3{-1, 1, 1})) << show(result.vertices[0]);
    EXPECT_TRUE(test::same_values(result.vertices[1], Vector3{1, -1, 1})) << show(result.vertices[1]);
    EXPECT_TRUE(test::same_values(result.vertices[2], Vector3{1, -1, -1})) << show(result.vertices[2]);

    // only the result's count is walked
    Profile shorter(1);
    shorter.vertices[0] = {9, 9, 9};
    miter_profile(shorter, a, b, c, d);
    EXPECT_TRUE(test::same_values(shorter.vertices[0], Vector3{-1, 1, 1}));
}

// A vertex is replaced only when it lies farther than the limit: one exactly at the limit
// stays, one a float step beyond it goes, and a vertex that is not a number goes too.
TEST(limit_miter_profile, replaces_only_the_vertices_beyond_the_limit) {
    // The smallest float above 2, to show that the limit itself still counts as within reach.
    const float beyond = std::nextafter(2.0f, 3.0f);
    Given joint_given{{2, 0, 0}, {beyond, 0, 0}, {0, -1.5f, 1.0f}, {0, 0, -2.5f}, {NAN, 0, 0},
                      {0.5f, 0.5f, 0.5f}};
    Profile &joint = joint_given.profile;
    // The first four carried points are the origin, so the distance is the vertex's own length:
    // (0, -1.5, 1) is sqrt(3.25), about 1.80, and stays, while (0, 0, -2.5) is replaced.
    Given carried_given{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {7, 7, 7}};
    const Profile &carried = carried_given.profile;
    const Vector3 expected[] = {{2, 0, 0}, {0, 0, 0}, {0, -1.5f, 1.0f}, {0, 0, 0}, {1, 1, 1},
                                {0.5f, 0.5f, 0.5f}};
    joint.vertex_count = 5;  // only the joint's count is walked: the sixth vertex stays
    limit_miter_profile(joint, carried, 2.0);
    joint.vertex_count = 6;
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(test::same_bits(joint.vertices[i], expected[i])) << i << " " << show(joint.vertices[i]);
}

// ---- rotate_profile, random ----------------------------------------------------------------------

// The turn about unit_cross(a, b) by cos_angle(a, b) carries the direction of a onto that of b
// when they are at most a right angle apart, and keeps distances to the pivot.
TEST(rotate_profile, random_turns_carry_a_onto_b) {
    std::mt19937 engine(31337);
    std::uniform_real_distribution<float> coordinate(-3, 3);
    auto vec = [&] { return Vector3{coordinate(engine), coordinate(engine), coordinate(engine)}; };
    int checked = 0;
    for (int i = 0; i < 5000; ++i) {
        const Vector3 a = vec(), b = vec(), pivot = vec(), other = vec();
        const double c = cos_angle(a, b);
        // Obtuse pairs would be clamped to a right angle and miss b. Pairs closer than about 2.6
        // degrees have a cross product too small to fix the axis well.
        if (c < 0.05 || c > 0.999) continue;
        Vector3 axis;
        unit_cross(a, b, axis);
        // The first vertex is the tip of a seen from the pivot and should end up along b; the
        // second is an unrelated point used to check that distances are kept.
        Given p_given{{pivot.x + a.x, pivot.y + a.y, pivot.z + a.z}, other};
    Profile &p = p_given.profile;
        // Adding the pivot has already rounded this vertex, so the expected length is measured
        // from the stored value and not from a.
        const Vector3 start = p.vertices[0];
        rotate_profile(p, pivot, axis, c);

        const double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
        const double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z);
        const double dx0 = double(start.x) - pivot.x, dy0 = double(start.y) - pivot.y,
                     dz0 = double(start.z) - pivot.z;
        // Rescales b to the length of the turned offset, because rotation changes direction but
        // not length: with lengths 2 and 4, k is 0.5.
        const double k = std::sqrt(dx0 * dx0 + dy0 * dy0 + dz0 * dz0) / lb;
        EXPECT_NEAR(p.vertices[0].x, pivot.x + k * b.x, 2e-5 * (1 + la)) << i;
        EXPECT_NEAR(p.vertices[0].y, pivot.y + k * b.y, 2e-5 * (1 + la)) << i;
        EXPECT_NEAR(p.vertices[0].z, pivot.z + k * b.z, 2e-5 * (1 + la)) << i;

        auto distance = [&](const Vector3 &v) {
            const double dx = double(v.x) - pivot.x, dy = double(v.y) - pivot.y, dz = double(v.z) - pivot.z;
            return std::sqrt(dx * dx + dy * dy + dz * dz);
        };
        EXPECT_NEAR(distance(p.vertices[1]), distance(other), 2e-5 * (1 + distance(other))) << i;
        ++checked;
    }
    // Guards against a filter or cos_angle change that would skip nearly all the cases and let the
    // test pass without checking much.
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace zel
