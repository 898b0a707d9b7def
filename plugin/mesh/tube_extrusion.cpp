// Tube extrusion: one regular cross-section is placed at the root perpendicular to the first
// segment and carried along the polyline. At every bend the ring is turned onto the next
// segment's direction and the ring at the joint is mitred, vertex by vertex, where the edge line
// of the incoming segment meets the matching edge line of the outgoing one, unless that point lies
// farther than two diameters from the unmitred ring (the mitre limit below). The sweep goes on
// from the unmitred ring, so a mitre never feeds the next joint.
#include "mesh/tube_extrusion.h"

#include "geometry/profile.h"
#include "geometry/vector.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <new>

namespace zel {

namespace {

// Copies the profile's vertices into ring r of the tube.
void write_ring(Vector3 *tube, int r, const Profile &profile, int sides) {
    std::copy_n(profile.vertices, sides, tube + r * sides);
}

void trace_ring(const Strand &strand, const Vector3 *tube, int r, int sides) {
    if (strand.verbosity <= 12) return;
    for (int j = 0; j < sides; ++j) {
        const Vector3 &v = tube[r * sides + j];
        std::printf("zel : ring %d side %d (%.9g, %.9g, %.9g)\n", r, j, double(v.x), double(v.y),
                    double(v.z));
    }
}

// b - a, each component stored single.
Vector3 difference(const Vector3 &b, const Vector3 &a) {
    return {store(double(b.x) - a.x), store(double(b.y) - a.y), store(double(b.z) - a.z)};
}

// Whether the strand and side count can make a tube record.
bool usable(const Strand &strand, int sides) {
    const int n = strand.segment_count;
    const bool usable = n >= 1 && strand.points != nullptr && strand.directions != nullptr &&
                        sides >= 1 && (n + 1) * sides <= 65535;
    assert(usable && "extrude_strand: needs a polyline and (segments + 1) x sides within 16 bits");
    return usable;
}

}  // namespace

bool extrude_strand(Strand &strand, int sides, float diameter, float roll_angle) {
    // Free the previous tube; refuse what the record cannot hold
    strand.release_tube();
    if (!usable(strand, sides)) return false;

    // Allocate the tube, ring-major
    const int count = (strand.segment_count + 1) * sides;
    strand.tube_vertices = new (std::nothrow) Vector3[count];
    if (strand.tube_vertices == nullptr) return false;
    strand.tube_vertex_count = uint16_t(count);
    if (!extrude_strand_into(strand, sides, diameter, roll_angle, strand.tube_vertices)) {
        strand.release_tube();
        return false;
    }
    return true;
}

bool extrude_strand_into(const Strand &strand, int sides, float diameter, float roll_angle,
                         Vector3 *tube) {
    const int n = strand.segment_count;
    if (!usable(strand, sides)) return false;

    // The base polygon and the five working rings, all of `sides` vertices
    Profile base_profile{uint16_t(sides)};
    if (base_profile.valid()) make_regular_profile(base_profile, diameter, roll_angle);
    Profile segment_start{uint16_t(sides)};
    Profile segment_end{uint16_t(sides)};
    Profile next_start{uint16_t(sides)};
    Profile next_end{uint16_t(sides)};
    Profile joint_profile{uint16_t(sides)};
    if (!base_profile.valid() || !segment_start.valid() || !segment_end.valid() ||
        !next_start.valid() || !next_end.valid() || !joint_profile.valid())
        return false;

    if (strand.verbosity > 12) {
        std::printf("zel : extrude strand, %d segments, %d sides, diameter %.9g, roll %.9g\n", n,
                    sides, double(diameter), double(roll_angle));
    }

    // Orient the base: its plane normal points up, or down for a strand that starts downwards
    const Vector3 d0 = strand.directions[0];
    const Vector3 p0 = strand.points[0];
    Vector3 base_normal{0, 1, 0};
    if (d0.y < 0) {
        base_normal = {0, -1, 0};
        if (!reverse_profile(base_profile)) return false;
    }
    const double cos0 = cos_angle(base_normal, d0);

    // Root ring: the base moved to the root and turned so that its normal becomes d0
    segment_start = base_profile;
    translate_profile(segment_start, p0);
    Vector3 rotation_axis;
    if (cos0 != 1.0 && std::isfinite(cos0)) {
        unit_cross(base_normal, d0, rotation_axis);
        rotate_profile(segment_start, p0, rotation_axis, cos0);
    }
    write_ring(tube, 0, segment_start, sides);
    trace_ring(strand, tube, 0, sides);

    // Carry the root ring along the first segment
    Vector3 segment_vector = difference(strand.points[1], strand.points[0]);
    segment_end = segment_start;
    translate_profile(segment_end, segment_vector);
    if (n == 1) {
        write_ring(tube, 1, segment_end, sides);
        trace_ring(strand, tube, 1, sides);
        return true;
    }

    // The mitre limit. Where the edge lines are nearly parallel (joints almost straight) the
    // solve behind the mitre is noise and throws vertices far along the strand; a hairpin's
    // mitre spikes too. A genuine mitre moves vertex i along the strand, away from vertex i of
    // the carried ring (segment_end), by its offset x from the strand in the plane of the bend
    // times tan(bend / 2) up to a right angle, and times 1 + |cot(bend)| beyond, where the turn
    // stops at a right angle: at most one radius up to 90 degrees, and within two diameters up
    // to 180 - atan(1/3), about 161.6 degrees. So a mitred vertex farther than two diameters
    // from vertex i of segment_end is replaced by that vertex, as for parallel lines.
    // The diameter is this strand's tube diameter, the one the base polygon was made with (the
    // tube mesh keeps it at 0.001 or more; its magnitude, should a caller pass it negative).
    const double miter_limit = 2.0 * std::fabs(double(diameter));

    // Joints: turn onto the next segment and mitre, or go straight on
    for (int k = 2; k <= n; ++k) {
        const Vector3 prev = strand.directions[k - 2];
        const Vector3 cur = strand.directions[k - 1];
        const Vector3 pivot = strand.points[k - 1];
        const double c = cos_angle(prev, cur);
        segment_vector = difference(strand.points[k], strand.points[k - 1]);

        if (c != 1.0 && std::isfinite(c)) {
            // The strand bends: the next segment starts from the turned ring
            unit_cross(prev, cur, rotation_axis);
            next_start = segment_end;
            rotate_profile(next_start, pivot, rotation_axis, c);
            next_end = next_start;
            translate_profile(next_end, segment_vector);
            miter_profile(joint_profile, segment_start, segment_end, next_start, next_end);
            limit_miter_profile(joint_profile, segment_end, miter_limit);
            write_ring(tube, k - 1, joint_profile, sides);
        } else {
            // Straight on: the carried ring is both the joint ring and the next start
            next_start = segment_end;
            next_end = next_start;
            translate_profile(next_end, segment_vector);
            write_ring(tube, k - 1, next_start, sides);
        }
        if (strand.verbosity > 12) std::printf("zel : joint %d cosine %.17g\n", k - 1, c);
        trace_ring(strand, tube, k - 1, sides);

        // The next joint works from the unmitred rings
        segment_start = next_start;
        segment_end = next_end;
    }

    // Tip ring: the last segment's ring carried to the tip, not mitred
    write_ring(tube, n, next_end, sides);
    trace_ring(strand, tube, n, sides);
    return true;
}

}  // namespace zel
