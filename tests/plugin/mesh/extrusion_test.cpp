// Tube extrusion: the rings a strand's polyline gives, checked by what a tube must be (rings
// centred on their points and perpendicular to their segments, mitred vertices on both edge
// lines, exact carries where nothing turns) rather than by repeating the sweep.
#include "mesh/tube_extrusion.h"

#include "geometry/profile.h"
#include "geometry/vector.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zel {
namespace {


struct D3 {
    double x, y, z;
};
D3 operator-(const Vector3 &a, const Vector3 &b) {
    return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
}
double dot(const D3 &a, const D3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(const D3 &a) { return std::sqrt(dot(a, a)); }
D3 unit(const D3 &a) {
    const double l = norm(a);
    return {a.x / l, a.y / l, a.z / l};
}

// Distance of x from the line through p along direction d.
double distance_to_line(const Vector3 &x, const Vector3 &p, const D3 &d) {
    const D3 w = x - p;
    const D3 u = unit(d);
    const double along = dot(w, u);
    const D3 off{w.x - along * u.x, w.y - along * u.y, w.z - along * u.z};
    return norm(off);
}

// A strand through the given points, each direction the unit vector of its segment.
struct Polyline {
    Strand strand;
    explicit Polyline(const std::vector<Vector3> &points) : strand(uint16_t(points.size() - 1)) {
        const int n = int(points.size()) - 1;
        for (int k = 0; k <= n; ++k) strand.points[k] = points[k];
        for (int k = 0; k < n; ++k) {
            const D3 d = unit(points[k + 1] - points[k]);
            strand.directions[k] = {float(d.x), float(d.y), float(d.z)};
        }
        strand.directions[n] = strand.directions[n - 1];
    }
    const Vector3 &vertex(int ring, int side, int sides) const {
        return strand.tube_vertices[ring * sides + side];
    }
    Vector3 mean(int ring, int sides) const {
        double x = 0, y = 0, z = 0;
        for (int j = 0; j < sides; ++j) {
            const Vector3 &v = vertex(ring, j, sides);
            x += v.x;
            y += v.y;
            z += v.z;
        }
        return {float(x / sides), float(y / sides), float(z / sides)};
    }
};

Vector3 plus(const Vector3 &a, const Vector3 &b) {
    return {store(double(a.x) + b.x), store(double(a.y) + b.y), store(double(a.z) + b.z)};
}

// Every vertex of a ring is at the radius from its point and in the plane across the direction.
void expect_round_ring(const Polyline &p, int ring, int sides, const Vector3 &centre, const Vector3 &direction,
                       double radius, double tolerance) {
    const D3 d{direction.x, direction.y, direction.z};
    for (int j = 0; j < sides; ++j) {
        SCOPED_TRACE(j);
        const D3 w = p.vertex(ring, j, sides) - centre;
        EXPECT_NEAR(norm(w), radius, tolerance);
        EXPECT_NEAR(dot(w, unit(d)), 0.0, tolerance);
    }
}

TEST(extrude_strand, one_segment_is_the_root_ring_and_its_carry) {
    const Vector3 p0{1, 2, 3};
    Polyline p({p0, {2.2f, 3.6f, 3}});
    ASSERT_TRUE(extrude_strand(p.strand, 5, 0.5f, 0.7f));
    ASSERT_EQ(p.strand.tube_vertex_count, 10);
    ASSERT_NE(p.strand.tube_vertices, nullptr);
    expect_round_ring(p, 0, 5, p0, p.strand.directions[0], 0.25, 2e-7);
    const Vector3 segment{store(2.2f - 1.0), store(3.6f - 2.0), 0};
    for (int j = 0; j < 5; ++j) {
        EXPECT_TRUE(test::same_bits(p.vertex(1, j, 5), plus(p.vertex(0, j, 5), segment))) << j;
    }
    const Vector3 m = p.mean(0, 5);
    EXPECT_NEAR(m.x, p0.x, 1e-6);
    EXPECT_NEAR(m.y, p0.y, 1e-6);
    EXPECT_NEAR(m.z, p0.z, 1e-6);
}

TEST(extrude_strand, vertex_count_is_rings_times_sides) {
    const struct {
        int segments, sides;
    } rows[] = {{1, 2}, {1, 3}, {3, 2}, {3, 3}, {5, 8}, {10, 6}, {2, 1}, {99, 655}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.segments) + " segments");
        SCOPED_TRACE(std::to_string(row.sides) + " sides");
        std::vector<Vector3> points;
        for (int k = 0; k <= row.segments; ++k) points.push_back({0.1f * float(k), float(k), 0.05f * float(k * k)});
        Polyline p(points);
        ASSERT_TRUE(extrude_strand(p.strand, row.sides, 0.01f, 1.0f));
        EXPECT_EQ(p.strand.tube_vertex_count, (row.segments + 1) * row.sides);
        for (int i = 0; i < p.strand.tube_vertex_count; ++i) {
            const Vector3 &v = p.strand.tube_vertices[i];
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i;
        }
    }
}

// Along an axis the cosine of every joint is exactly 1: nothing turns and nothing is mitred,
// so every ring is the previous one carried by the segment, to the last bit.
TEST(extrude_strand, straight_along_an_axis_carries_rings_exactly) {
    const std::vector<Vector3> points{{0.5f, 1, -2}, {1.25f, 1, -2}, {2, 1, -2}, {4.5f, 1, -2}};
    Polyline p(points);
    const int sides = 6;
    ASSERT_TRUE(extrude_strand(p.strand, sides, 0.2f, 0.3f));
    for (int r = 1; r < 4; ++r) {
        const Vector3 segment{store(double(points[r].x) - points[r - 1].x), 0, 0};
        for (int j = 0; j < sides; ++j)
            EXPECT_TRUE(test::same_bits(p.vertex(r, j, sides), plus(p.vertex(r - 1, j, sides), segment)))
                << "ring " << r << " side " << j;
    }
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const Vector3 m = p.mean(r, sides);
        EXPECT_NEAR(m.x, points[r].x, 1e-6);
        EXPECT_NEAR(m.y, points[r].y, 1e-6);
        EXPECT_NEAR(m.z, points[r].z, 1e-6);
        expect_round_ring(p, r, sides, points[r], {1, 0, 0}, 0.1, 1e-7);
    }
}

// An oblique straight strand as growth without drift makes it: one unit direction repeated,
// each point the previous one plus the segment along it. cos_angle of a float unit vector with
// itself is rarely exactly 1, so the joints do go through the turn and the mitre; their axis is
// the zero vector and their lines parallel, and the rings must still stand at their points,
// across the strand.
TEST(extrude_strand, straight_oblique_rings_stand_at_their_points) {
    const D3 d = unit(D3{0.3, 0.7, -0.2});
    const Vector3 direction{float(d.x), float(d.y), float(d.z)};
    const float length = 0.15f;
    std::vector<Vector3> points{{-1, 2, 0.5f}};
    for (int k = 1; k <= 8; ++k) {
        const Vector3 &q = points.back();
        points.push_back({store(q.x + double(length) * direction.x), store(q.y + double(length) * direction.y),
                          store(q.z + double(length) * direction.z)});
    }
    ASSERT_NE(cos_angle(direction, direction), 1.0);  // the joints take the turning branch
    Polyline p(points);
    for (int k = 0; k <= 8; ++k) p.strand.directions[k] = direction;
    const int sides = 7;
    ASSERT_TRUE(extrude_strand(p.strand, sides, 0.05f, 2.0f));
    for (int r = 0; r <= 8; ++r) {
        SCOPED_TRACE(r);
        const Vector3 m = p.mean(r, sides);
        EXPECT_NEAR(m.x, points[r].x, 1e-6);
        EXPECT_NEAR(m.y, points[r].y, 1e-6);
        EXPECT_NEAR(m.z, points[r].z, 1e-6);
        expect_round_ring(p, r, sides, points[r], direction, 0.025, 1e-6);
    }
}

// At a bend the ring is mitred: vertex i lies on the edge line i of the incoming segment and on
// the edge line i of the outgoing one. The ring after a bend carries on from the turned ring, not
// from the mitre, so the tip ring is round and across the last segment.
TEST(extrude_strand, bent_strand_mitres_onto_both_edge_lines) {
    const std::vector<Vector3> points{{0, 0, 0}, {0, 1, 0}, {0.6f, 1.8f, 0.1f}, {0.7f, 2.9f, 0.9f}};
    Polyline p(points);
    const int sides = 5;
    const float diameter = 0.3f;
    ASSERT_TRUE(extrude_strand(p.strand, sides, diameter, 0.4f));
    const Vector3 *d = p.strand.directions;

    expect_round_ring(p, 0, sides, points[0], d[0], diameter / 2, 1e-6);
    expect_round_ring(p, 3, sides, points[3], d[2], diameter / 2, 2e-6);
    for (int joint = 1; joint <= 2; ++joint) {
        SCOPED_TRACE(joint);
        const D3 in{d[joint - 1].x, d[joint - 1].y, d[joint - 1].z};
        const D3 out{d[joint].x, d[joint].y, d[joint].z};
        double off_plane = 0;
        for (int j = 0; j < sides; ++j) {
            SCOPED_TRACE(j);
            const Vector3 &mitred = p.vertex(joint, j, sides);
            // the incoming edge line runs through the previous ring's vertex (mitred or root)
            EXPECT_LT(distance_to_line(mitred, p.vertex(joint - 1, j, sides), in), 2e-6);
            // the outgoing edge line runs through the next ring's vertex (mitred or tip)
            EXPECT_LT(distance_to_line(mitred, p.vertex(joint + 1, j, sides), out), 2e-6);
            off_plane = std::max(off_plane, std::fabs(dot(mitred - points[joint], unit(in))));
        }
        // a mitre is not the ring across the incoming segment
        EXPECT_GT(off_plane, 1e-2);
    }
}

// The root ring for d0 straight up is the base polygon moved to the root, unturned.
TEST(extrude_strand, root_straight_up_is_the_base_polygon) {
    const Vector3 p0{0.25f, -1, 3};
    Polyline p({p0, {0.25f, 1, 3}});
    const int sides = 4;
    ASSERT_TRUE(extrude_strand(p.strand, sides, 2, 0.1f));
    Profile base(sides);
    make_regular_profile(base, 2, 0.1f);
    for (int j = 0; j < sides; ++j) {
        SCOPED_TRACE(j);
        EXPECT_TRUE(test::same_bits(p.vertex(0, j, sides), plus(base.vertices[j], p0)));
        EXPECT_EQ(p.vertex(0, j, sides).y, -1.0f);
    }
}

// Straight down the base polygon's order is reversed (and, the cosine being 1, not turned).
TEST(extrude_strand, root_straight_down_reverses_the_base_polygon) {
    const Vector3 p0{0.25f, 1, 3};
    Polyline p({p0, {0.25f, -2, 3}});
    const int sides = 5;
    ASSERT_TRUE(extrude_strand(p.strand, sides, 2, 0.1f));
    Profile base(sides);
    make_regular_profile(base, 2, 0.1f);
    for (int j = 0; j < sides; ++j) {
        SCOPED_TRACE(j);
        EXPECT_TRUE(test::same_bits(p.vertex(0, j, sides), plus(base.vertices[sides - 1 - j], p0)));
    }
}

// A horizontal d0 keeps the normal (0, 1, 0) and turns the ring by a right angle about
// unit_cross((0, 1, 0), d0).
TEST(extrude_strand, horizontal_root_turns_by_a_right_angle) {
    const Vector3 p0{1, 2, 3};
    const float r = 0.5f;
    {
        // about (0, 0, -1): the base's first vertex (r, 0, 0) goes to (0, -r, 0)
        Polyline p({p0, {3, 2, 3}});
        ASSERT_TRUE(extrude_strand(p.strand, 4, 2 * r, 0));
        EXPECT_NEAR(p.vertex(0, 0, 4).x, 1, 1e-7);
        EXPECT_NEAR(p.vertex(0, 0, 4).y, 2 - r, 1e-7);
        EXPECT_NEAR(p.vertex(0, 0, 4).z, 3, 1e-7);
        // (0, 0, r) is on the axis and stays
        EXPECT_NEAR(p.vertex(0, 1, 4).x, 1, 1e-7);
        EXPECT_NEAR(p.vertex(0, 1, 4).y, 2, 1e-7);
        EXPECT_NEAR(p.vertex(0, 1, 4).z, 3 + r, 1e-7);
        expect_round_ring(p, 0, 4, p0, {1, 0, 0}, r, 1e-7);
    }
    {
        // d0 = (0, 0, 1), axis (1, 0, 0): (r, 0, 0) stays, (0, 0, r) goes to (0, -r, 0)
        Polyline p({p0, {1, 2, 5}});
        ASSERT_TRUE(extrude_strand(p.strand, 4, 2 * r, 0));
        EXPECT_NEAR(p.vertex(0, 0, 4).x, 1 + r, 1e-7);
        EXPECT_NEAR(p.vertex(0, 0, 4).y, 2, 1e-7);
        EXPECT_NEAR(p.vertex(0, 0, 4).z, 3, 1e-7);
        EXPECT_NEAR(p.vertex(0, 1, 4).x, 1, 1e-7);
        EXPECT_NEAR(p.vertex(0, 1, 4).y, 2 - r, 1e-7);
        EXPECT_NEAR(p.vertex(0, 1, 4).z, 3, 1e-7);
    }
}

// A root direction a little below the horizon: reversed base, and turned across d0 all the same.
TEST(extrude_strand, downward_oblique_root_is_across_the_first_segment) {
    const Vector3 p0{0, 0, 0};
    Polyline p({p0, {0.8f, -0.3f, 0.4f}, {1.5f, -0.5f, 1.2f}});
    ASSERT_TRUE(extrude_strand(p.strand, 3, 0.4f, 1.1f));
    expect_round_ring(p, 0, 3, p0, p.strand.directions[0], 0.2, 2e-7);
}

TEST(extrude_strand, ribbon_ring_is_a_pair_of_opposite_points) {
    const Vector3 p0{2, 0, -1};
    Polyline p({p0, {2.5f, 1, -1}});
    ASSERT_TRUE(extrude_strand(p.strand, 2, 0.1f, 0.9f));
    for (int r = 0; r < 2; ++r) {
        const Vector3 m = p.mean(r, 2);
        const Vector3 &centre = p.strand.points[r];
        EXPECT_NEAR(m.x, centre.x, 1e-7);
        EXPECT_NEAR(m.y, centre.y, 1e-7);
        EXPECT_NEAR(m.z, centre.z, 1e-7);
    }
    expect_round_ring(p, 0, 2, p0, p.strand.directions[0], 0.05, 1e-7);
}

// A bend whose cosine is not a number goes straight on.
TEST(extrude_strand, non_finite_bend_goes_straight_on) {
    Polyline p({{0, 0, 0}, {0, 0, 1}, {0, 1, 1}});
    p.strand.directions[1] = {NAN, 0, 0};
    ASSERT_TRUE(extrude_strand(p.strand, 3, 0.2f, 0));
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(test::same_bits(p.vertex(1, j, 3), plus(p.vertex(0, j, 3), {0, 0, 1}))) << j;
        EXPECT_TRUE(test::same_bits(p.vertex(2, j, 3), plus(p.vertex(1, j, 3), {0, 1, 0}))) << j;
    }
}

TEST(extrude_strand, second_extrusion_replaces_the_first) {
    Polyline p({{0, 0, 0}, {0.1f, 1, 0}, {0.3f, 1.9f, 0.2f}});
    ASSERT_TRUE(extrude_strand(p.strand, 3, 0.2f, 0.5f));
    const std::vector<Vector3> first(p.strand.tube_vertices, p.strand.tube_vertices + 9);

    ASSERT_TRUE(extrude_strand(p.strand, 6, 0.4f, 0.5f));
    EXPECT_EQ(p.strand.tube_vertex_count, 18);
    expect_round_ring(p, 0, 6, p.strand.points[0], p.strand.directions[0], 0.2, 2e-7);

    ASSERT_TRUE(extrude_strand(p.strand, 3, 0.2f, 0.5f));
    EXPECT_EQ(p.strand.tube_vertex_count, 9);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(test::same_bits(p.strand.tube_vertices[i], first[i])) << i;
}

TEST(extrude_strand, traces_only_above_verbosity_twelve) {
    Polyline p({{0, 0, 0}, {0, 1, 0}, {1, 2, 0}});
    p.strand.verbosity = 12;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(extrude_strand(p.strand, 3, 0.2f, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<Vector3> quiet(p.strand.tube_vertices, p.strand.tube_vertices + 9);

    p.strand.verbosity = 13;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(extrude_strand(p.strand, 3, 0.2f, 0));
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(test::same_bits(p.strand.tube_vertices[i], quiet[i])) << i;
}

}  // namespace
}  // namespace zel
