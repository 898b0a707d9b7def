// Vectors, rays and triangles: stateless operations in single precision at rest and double
// precision in flight. Nothing here knows of the host or allocates.
#pragma once

#include <cstdint>

namespace zel {

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

// Stores a double-precision intermediate in single precision. The places where this happens
// decide borderline comparisons, so they are written out, never left to promotion rules.
inline float store(double value) { return static_cast<float>(value); }

// The component of `v` on axis 0 (x), 1 (y) or 2 (z).
inline float &axis_component(Vector3 &v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
inline float axis_component(const Vector3 &v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The steps that the ray test and the triangle's area share with the ray test's prepared form
// (generate_fast/triangle_rays.h), written once so that the two cannot drift apart.

// b - a, each component stored in single precision.
inline Vector3 stored_difference(const Vector3 &b, const Vector3 &a) {
    return {store(double(b.x) - a.x), store(double(b.y) - a.y), store(double(b.z) - a.z)};
}

// The cross product a x b, each component stored in single precision.
inline Vector3 stored_cross(const Vector3 &a, const Vector3 &b) {
    Vector3 c;
    c.x = store(double(a.y) * b.z - double(a.z) * b.y);
    c.y = store(double(a.z) * b.x - double(a.x) * b.z);
    c.z = store(double(a.x) * b.y - double(a.y) * b.x);
    return c;
}

// a . b in double.
inline double dot(const Vector3 &a, const Vector3 &b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

// The single-precision value below which a quantity counts as zero throughout the generator.
inline constexpr float near_zero = 5e-05f;

// Results of intersect_ray_triangle.
enum RayResult : int {
    ray_hit = 0,             // meets the triangle, boundary included; hit written
    ray_parallel = 1,        // parallel to the plane, or the triangle has no area
    ray_behind = 2,          // the plane lies behind the origin
    ray_outside = 3,         // meets the plane outside the triangle; hit written
};

// Casts the ray origin + t * direction (t >= 0) at the triangle P1, P2, P3 (nine floats).
int intersect_ray_triangle(const Vector3 &origin, const Vector3 &direction, const float triangle[9],
                           Vector3 &hit);

// |(P2 - P1) x (P3 - P1)|: twice the triangle's area.
double triangle_area(const Vector3 &p1, const Vector3 &p2, const Vector3 &p3);

// Weights of x with respect to P1, P2, P3, divided by their sum when it exceeds 1 - 1e-06.
void barycentric_weights(const Vector3 &x, const Vector3 &p1, const Vector3 &p2, const Vector3 &p3,
                         Vector3 &weights);

// The corner normals n1..n3 of the corners at p1..p3 blended at x (not normalised).
void interpolate_normal(const Vector3 &x, const Vector3 &p1, const Vector3 &n1, const Vector3 &p2,
                        const Vector3 &n2, const Vector3 &p3, const Vector3 &n3, Vector3 &normal);

// Cosine of the angle between a and b; 0 when either has length 0.
double cos_angle(const Vector3 &a, const Vector3 &b);

// Unit vector along a x b, or the zero vector.
void unit_cross(const Vector3 &a, const Vector3 &b, Vector3 &c);

// Roll angle of a flat strand from its root direction and first segment (point0 -> point1);
// fallback_angle when the segment is parallel to the dominant axis.
float base_angle(const Vector3 &root_direction, const Vector3 &point0, const Vector3 &point1,
                 float fallback_angle);

}  // namespace zel
