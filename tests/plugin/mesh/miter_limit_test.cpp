// The mitre limit of the tube extrusion: a mitred vertex farther than two diameters from the
// carried ring's vertex is replaced by it. Checked against the sweep without the limit: bends up
// to 150 degrees keep that sweep's vertices bit for bit, the nearly straight joints of a faintly
// drifting strand and the joints of hairpins lose their spikes, and nothing else changes.
#include "mesh/tube_extrusion.h"

#include "generate/growth.h"
#include "geometry/profile.h"
#include "geometry/vector.h"
#include "settings/hair_settings.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace zel {
namespace {

constexpr double pi = 3.14159265358979323846;


double distance(const Vector3 &a, const Vector3 &b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Vector3 to_float(double x, double y, double z) { return {float(x), float(y), float(z)}; }

// The sweep as it was before the limit, step for step with the profile operations, keeping at
// every mitred joint the carried ring (segment_end) that the limit falls back on.
struct Sweep {
    std::vector<Vector3> rings;    // (n + 1) x sides, ring by ring
    std::vector<Vector3> carried;  // at the same places: segment_end of a mitred joint
    std::vector<bool> mitred;      // per ring
};

Sweep sweep_without_limit(const Strand &strand, int sides, float diameter, float roll) {
    const int n = strand.segment_count;
    Sweep out{std::vector<Vector3>((n + 1) * sides), std::vector<Vector3>((n + 1) * sides),
              std::vector<bool>(n + 1, false)};
    auto write = [&](std::vector<Vector3> &to, int r, const Profile &p) {
        std::copy_n(p.vertices, sides, to.begin() + r * sides);
    };
    auto difference = [](const Vector3 &b, const Vector3 &a) {
        return Vector3{store(double(b.x) - a.x), store(double(b.y) - a.y), store(double(b.z) - a.z)};
    };
    const uint16_t count = uint16_t(sides);
    Profile base(count), start(count), end(count), next_start(count), next_end(count), joint(count);
    make_regular_profile(base, diameter, roll);
    const Vector3 d0 = strand.directions[0], p0 = strand.points[0];
    Vector3 normal{0, 1, 0};
    if (d0.y < 0) {
        normal = {0, -1, 0};
        reverse_profile(base);
    }
    const double cos0 = cos_angle(normal, d0);
    start = base;
    translate_profile(start, p0);
    Vector3 axis;
    if (cos0 != 1.0 && std::isfinite(cos0)) {
        unit_cross(normal, d0, axis);
        rotate_profile(start, p0, axis, cos0);
    }
    write(out.rings, 0, start);
    end = start;
    translate_profile(end, difference(strand.points[1], strand.points[0]));
    next_end = end;
    for (int k = 2; k <= n; ++k) {
        const Vector3 prev = strand.directions[k - 2], cur = strand.directions[k - 1];
        const double c = cos_angle(prev, cur);
        const Vector3 segment = difference(strand.points[k], strand.points[k - 1]);
        next_start = end;
        if (c != 1.0 && std::isfinite(c)) {
            unit_cross(prev, cur, axis);
            rotate_profile(next_start, strand.points[k - 1], axis, c);
        }
        next_end = next_start;
        translate_profile(next_end, segment);
        if (c != 1.0 && std::isfinite(c)) {
            miter_profile(joint, start, end, next_start, next_end);
            write(out.rings, k - 1, joint);
            write(out.carried, k - 1, end);
            out.mitred[k - 1] = true;
        } else {
            write(out.rings, k - 1, next_start);
        }
        start = next_start;
        end = next_end;
    }
    write(out.rings, n, next_end);
    return out;
}

// A strand through the given points with the given unit directions (one per segment).
struct Polyline {
    Strand strand;
    Polyline(const std::vector<Vector3> &points, const std::vector<Vector3> &directions)
        : strand(uint16_t(points.size() - 1)) {
        const int n = int(points.size()) - 1;
        for (int k = 0; k <= n; ++k) strand.points[k] = points[k];
        for (int k = 0; k < n; ++k) strand.directions[k] = directions[k];
        strand.directions[n] = directions[n - 1];
    }
};

// Each vertex of the extrusion is the sweep's vertex where that lies within two diameters of the
// carried ring, and the carried ring's vertex otherwise. Returns how many vertices the limit took.
int expect_limited_sweep(const Strand &strand, const Sweep &sweep, int sides, float diameter) {
    int limited = 0;
    for (size_t i = 0; i < sweep.rings.size(); ++i) {
        const Vector3 &got = strand.tube_vertices[i];
        const bool far = sweep.mitred[i / sides] &&
                         !(distance(sweep.rings[i], sweep.carried[i]) <= 2.0 * diameter);
        const Vector3 &want = far ? sweep.carried[i] : sweep.rings[i];
        EXPECT_TRUE(test::same_bits(got, want)) << "vertex " << i << (far ? " (limited)" : "");
        limited += far;
    }
    return limited;
}

// A unit direction at `angle` radians from d, towards a random side; stored single.
Vector3 turned(const Vector3 &d, double angle, std::mt19937 &rng) {
    std::normal_distribution<double> normal;
    double ax = normal(rng), ay = normal(rng), az = normal(rng);
    const double along = ax * d.x + ay * d.y + az * d.z;
    ax -= along * d.x;
    ay -= along * d.y;
    az -= along * d.z;
    const double l = std::sqrt(ax * ax + ay * ay + az * az);
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = c * d.x + s * ax / l, y = c * d.y + s * ay / l, z = c * d.z + s * az / l;
    const double m = std::sqrt(x * x + y * y + z * z);
    return to_float(x / m, y / m, z / m);
}

Vector3 random_unit(std::mt19937 &rng) {
    std::normal_distribution<double> normal;
    const double x = normal(rng), y = normal(rng), z = normal(rng);
    const double l = std::sqrt(x * x + y * y + z * z);
    return to_float(x / l, y / l, z / l);
}

Vector3 step(const Vector3 &p, double length, const Vector3 &d) {
    return {store(p.x + length * d.x), store(p.y + length * d.y), store(p.z + length * d.z)};
}

// A genuine mitre moves a vertex along the strand by at most one radius up to a bend of 90
// degrees and, the turn stopping at a right angle beyond, by less than two diameters up to about
// 161.6 degrees: seeded bends from 0.1 to 160 degrees, any orientation, place, size and side
// count, keep the plain mitre to the bit. (Below about 0.01 degrees the plain mitre is noise.)
TEST(miter_limit, bends_from_a_tenth_to_160_degrees_keep_the_plain_mitre_bit_for_bit) {
    std::mt19937 rng(15001);
    std::uniform_real_distribution<double> unit(0, 1);
    const int side_counts[] = {2, 3, 4, 5, 6, 8, 13};
    for (int trial = 0; trial < 4000; ++trial) {
        // Bends spread evenly in degrees, and as many again evenly in log scale, so that the
        // small bends get their share
        const double degrees = trial % 2 ? 1 + 159 * unit(rng) : 0.1 * std::pow(1600.0, unit(rng));
        const int sides = side_counts[trial % 7];
        const float diameter = float(0.001 * std::pow(100.0, unit(rng)));  // 0.001 to 0.1
        const float roll = float(2 * pi * unit(rng));
        const double reach = std::pow(100.0, unit(rng));  // coordinates up to 1 to 100
        const Vector3 p0 = to_float(reach * (2 * unit(rng) - 1), reach * (2 * unit(rng) - 1),
                                    reach * (2 * unit(rng) - 1));
        const Vector3 d0 = random_unit(rng);
        const Vector3 d1 = turned(d0, degrees * pi / 180, rng);
        const Vector3 p1 = step(p0, 0.02 + unit(rng), d0);
        const Vector3 p2 = step(p1, 0.02 + unit(rng), d1);
        Polyline p({p0, p1, p2}, {d0, d1});
        SCOPED_TRACE("trial " + std::to_string(trial) + ", bend " + std::to_string(degrees) +
                     " degrees, " + std::to_string(sides) + " sides");
        ASSERT_TRUE(extrude_strand(p.strand, sides, diameter, roll));
        const Sweep sweep = sweep_without_limit(p.strand, sides, diameter, roll);
        ASSERT_TRUE(sweep.mitred[1]);
        for (size_t i = 0; i < sweep.rings.size(); ++i)
            ASSERT_TRUE(test::same_bits(p.strand.tube_vertices[i], sweep.rings[i])) << "vertex " << i;
    }
}

// Hairpins: past about 161.6 degrees the mitre spikes (towards a vertex at infinity at 180); the
// limit keeps every joint vertex within two diameters of the carried ring and takes that ring's
// vertex where the mitre went farther. An exact reversal turns the ring about no axis: it
// collapses onto the joint and nothing spikes.
TEST(miter_limit, hairpin_joints_stay_within_two_diameters) {
    const struct {
        double degrees;
        bool spikes;
    } bends[] = {{152, false}, {160, false}, {170, true}, {179, true}, {179.9, true}, {180, false}};
    const int side_counts[] = {2, 3, 6};
    std::mt19937 rng(15002);
    for (const auto &[degrees, spikes] : bends) {
        for (const int sides : side_counts) {
            SCOPED_TRACE(std::to_string(degrees) + " degrees, " + std::to_string(sides) + " sides");
            const Vector3 d0{0, 1, 0};
            const Vector3 d1 = degrees == 180 ? Vector3{0, -1, 0} : turned(d0, degrees * pi / 180, rng);
            const float diameter = 0.02f;
            const Vector3 p0{0.5f, 0, -0.25f};
            const Vector3 p1 = step(p0, 0.25, d0);
            const Vector3 p2 = step(p1, 0.2, d1);
            Polyline p({p0, p1, p2}, {d0, d1});
            const float roll = 0.3f;  // no vertex exactly in the plane of the bend
            ASSERT_TRUE(extrude_strand(p.strand, sides, diameter, roll));
            const Sweep sweep = sweep_without_limit(p.strand, sides, diameter, roll);
            const int limited = expect_limited_sweep(p.strand, sweep, sides, diameter);
            for (int j = 0; j < sides; ++j) {
                EXPECT_LE(distance(p.strand.tube_vertices[sides + j], sweep.carried[sides + j]),
                          2.0 * diameter)
                    << "side " << j;
            }
            EXPECT_EQ(limited > 0, spikes);
            if (degrees == 180) {
                for (int j = 0; j < sides; ++j)
                    EXPECT_LT(distance(p.strand.tube_vertices[2 * sides + j], p2), 1e-6) << "side " << j;
            }
        }
    }
}

// Strands grown with a faint drift (a user gravity of 1e-4, times -0.01) and the default
// direction jitter: consecutive directions differ by a few float steps, the edge lines at every
// joint are nearly parallel and the plain mitre throws vertices whole units along the strand.
// With the limit every vertex stays within a radius plus two diameters of its point.
TEST(miter_limit, faint_gravity_strands_have_no_spikes) {
    HairSettings settings;
    settings.gravity = {0, store(1e-4 * -0.01), 0};
    settings.random_direction = 0.2f;
    settings.segments = 5;
    settings.strand_length = 0.5f;
    Random random(2026);
    const int sides = 6;
    const float diameter = 0.01f;
    double worst_plain = 0, worst = 0;
    int limited = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE("strand " + std::to_string(i));
        Strand strand(uint16_t(settings.segments));
        const Vector3 root{float(i % 20) * 0.05f, 0, float(i / 20) * 0.05f};
        grow_strand(settings, strand, root, {0, 1, 0}, random);
        const float roll = float(i % 360) * 0.0174532925f;
        ASSERT_TRUE(extrude_strand(strand, sides, diameter, roll));
        const Sweep sweep = sweep_without_limit(strand, sides, diameter, roll);
        limited += expect_limited_sweep(strand, sweep, sides, diameter);
        for (int r = 0; r <= settings.segments; ++r) {
            for (int j = 0; j < sides; ++j) {
                const Vector3 &centre = strand.points[r];
                worst_plain = std::max(worst_plain, distance(sweep.rings[r * sides + j], centre));
                worst = std::max(worst, distance(strand.tube_vertices[r * sides + j], centre));
            }
        }
    }
    EXPECT_GT(worst_plain, 1.0) << "the plain mitre of these strands spikes";
    EXPECT_GT(limited, 0);
    EXPECT_LE(worst, 0.5 * diameter + 2 * diameter + 1e-6);
}

}  // namespace
}  // namespace zel
