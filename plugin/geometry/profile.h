// Cross-section polygons of tube strands and the mitre between two segments.
#pragma once

#include "geometry/vector.h"

#include <cstdint>

namespace zel {

// A polygon of vertex_count vertices. Owns its array; assignment copies into the existing array
// and never reallocates, so the target must be at least as large as the source.
struct Profile {
    uint16_t vertex_count = 0;
    Vector3 *vertices = nullptr;

    explicit Profile(uint16_t count);
    ~Profile();
    Profile(const Profile &) = delete;
    Profile &operator=(const Profile &other);
    bool valid() const { return vertex_count == 0 || vertices != nullptr; }  // false after a failed allocation
};

void make_regular_profile(Profile &profile, float diameter, float roll);
void translate_profile(Profile &profile, const Vector3 &offset);
void rotate_profile(Profile &profile, const Vector3 &pivot, const Vector3 &axis, double cosine);
// Returns false when the temporary copy cannot be allocated (the profile is then unchanged).
bool reverse_profile(Profile &profile);
void miter_profile(Profile &result, const Profile &a, const Profile &b, const Profile &c,
                   const Profile &d);
// The mitre limit: every vertex i of `joint` that lies farther than `limit` from vertex i of
// `carried` becomes that vertex of `carried`. The distance is taken in double from the stored
// floats, sqrt(dx * dx + dy * dy + dz * dz) with dx = double(joint.x) - double(carried.x), and
// compared with `limit` as given; a distance that is not a number counts as too far.
void limit_miter_profile(Profile &joint, const Profile &carried, double limit);
void intersect_line_plane(Vector3 &result, const Vector3 &p0, const Vector3 &p1, const Vector3 &q0,
                          const Vector3 &q1);
void solve_linear_system(double matrix[3][4]);

}  // namespace zel
