// Vectors, rays and triangles. Inputs and stored results are float; every sum, product, square
// root, division and arc cosine is carried out in double. A value goes back to float only through
// store(), and only where the value is kept in single precision before a comparison or a later
// step; everything else stays double.
#include "geometry/vector.h"

#include <cmath>

namespace zel {

namespace {

double length(const Vector3 &a) { return std::sqrt(dot(a, a)); }

}  // namespace

int intersect_ray_triangle(const Vector3 &origin, const Vector3 &direction, const float triangle[9],
                           Vector3 &hit) {
    const Vector3 p1{triangle[0], triangle[1], triangle[2]};
    const Vector3 p2{triangle[3], triangle[4], triangle[5]};
    const Vector3 p3{triangle[6], triangle[7], triangle[8]};

    // Edges and the unnormalised plane normal, all stored single
    const Vector3 e1 = stored_difference(p2, p1);
    const Vector3 e2 = stored_difference(p3, p1);
    const Vector3 n = stored_cross(e1, e2);

    // Refuse rays parallel to the plane, and triangles without area
    const double den = dot(n, direction);
    if (std::fabs(den) < double(1e-07f)) return ray_parallel;

    // Distance along the ray to the plane; the plane must not lie behind the origin
    const double ox = double(origin.x) - p1.x;
    const double oy = double(origin.y) - p1.y;
    const double oz = double(origin.z) - p1.z;
    const double t = -(double(n.x) * ox + double(n.y) * oy + double(n.z) * oz) / den;
    if (t < 0) return ray_behind;

    // Meeting point with the plane, written from here on whatever the result
    hit.x = store(double(origin.x) + t * direction.x);
    hit.y = store(double(origin.y) + t * direction.y);
    hit.z = store(double(origin.z) + t * direction.z);

    // Dot products of the edges and of W = hit - P1 (W itself stays double)
    const double wx = double(hit.x) - p1.x;
    const double wy = double(hit.y) - p1.y;
    const double wz = double(hit.z) - p1.z;
    const float d11 = store(dot(e1, e1));
    const float d12 = store(dot(e1, e2));
    const double d22 = dot(e2, e2);
    const float d1w = store(double(e1.x) * wx + double(e1.y) * wy + double(e1.z) * wz);
    const float d2w = store(double(e2.x) * wx + double(e2.y) * wy + double(e2.z) * wz);
    const float k = store(1.0 / (double(d12) * d12 - double(d11) * d22));

    // Coefficient of E1, stored single. On a sliver whose k is infinite, u is not a number and
    // would pass both comparisons, so a NaN counts as outside.
    const float u = store((double(d12) * d2w - d22 * d1w) * k);
    if (std::isnan(u) || u < 0 || u > 1) return ray_outside;

    // Coefficient of E2, kept double; NaN counts as outside as for u
    const double v = (double(d12) * d1w - double(d11) * d2w) * k;
    if (std::isnan(v) || v < 0) return ray_outside;
    if (u + v > 1) return ray_outside;

    return ray_hit;
}

double triangle_area(const Vector3 &p1, const Vector3 &p2, const Vector3 &p3) {
    const Vector3 c = stored_cross(stored_difference(p2, p1), stored_difference(p3, p1));
    return length(c);
}

void barycentric_weights(const Vector3 &x, const Vector3 &p1, const Vector3 &p2, const Vector3 &p3,
                         Vector3 &weights) {
    // Reciprocal of the triangle's area, stored single
    const double area = 0.5 * triangle_area(p1, p2, p3);
    const float k = store(1.0 / area);

    // Sub-areas opposite each corner, scaled by k
    weights.x = store(0.5 * triangle_area(p2, p3, x) * k);
    weights.y = store(0.5 * triangle_area(p3, p1, x) * k);
    weights.z = store(0.5 * triangle_area(p1, p2, x) * k);

    // Bring a point outside the triangle (sum above 1) back to weights that sum to 1
    const double s = double(weights.x) + weights.y + weights.z;
    if (1.0 - s - double(1e-06f) < 0) {
        const double inverse = 1.0 / s;
        weights.x = store(weights.x * inverse);
        weights.y = store(weights.y * inverse);
        weights.z = store(weights.z * inverse);
    }
}

void interpolate_normal(const Vector3 &x, const Vector3 &p1, const Vector3 &n1, const Vector3 &p2,
                        const Vector3 &n2, const Vector3 &p3, const Vector3 &n3, Vector3 &normal) {
    Vector3 w;
    barycentric_weights(x, p1, p2, p3, w);
    normal.x = store(double(w.x) * n1.x + double(w.y) * n2.x + double(w.z) * n3.x);
    normal.y = store(double(w.x) * n1.y + double(w.y) * n2.y + double(w.z) * n3.y);
    normal.z = store(double(w.x) * n1.z + double(w.y) * n2.z + double(w.z) * n3.z);
}

double cos_angle(const Vector3 &a, const Vector3 &b) {
    // Callers compare the result with exactly 1.0, so the lengths are stored single first
    const float la = store(length(a));
    const float lb = store(length(b));
    if (la == 0 || lb == 0) return 0;
    return dot(a, b) / (double(la) * lb);
}

void unit_cross(const Vector3 &a, const Vector3 &b, Vector3 &c) {
    const Vector3 cross = stored_cross(a, b);
    c = cross;
    const double len = length(cross);
    if (len == 0) return;
    const double inverse = 1.0 / len;
    c.x = store(cross.x * inverse);
    c.y = store(cross.y * inverse);
    c.z = store(cross.z * inverse);
}

float base_angle(const Vector3 &root_direction, const Vector3 &point0, const Vector3 &point1,
                 float fallback_angle) {
    // Dominant axis of the root direction; ties go to Y, then to X
    const float ax = std::fabs(root_direction.x);
    const float ay = std::fabs(root_direction.y);
    const float az = std::fabs(root_direction.z);
    enum { axis_x, axis_y, axis_z } dominant = axis_z;
    if (ay >= ax && ay >= az) {
        dominant = axis_y;
    } else if (ax >= ay && ax >= az) {
        dominant = axis_x;
    }

    // First segment, stored single
    const Vector3 e = stored_difference(point1, point0);

    // Angle of the segment in the plane across the dominant axis
    switch (dominant) {
    case axis_x: {
        if (e.y == 0 && e.z == 0) return fallback_angle;
        const double l = std::sqrt(double(e.y) * e.y + double(e.z) * e.z);
        return store(std::acos(e.z / l));
    }
    case axis_y: {
        if (e.x == 0 && e.z == 0) return fallback_angle;
        const double l = std::sqrt(double(e.x) * e.x + double(e.z) * e.z);
        const double q = e.z / l;
        return store(e.x >= 0 ? std::acos(-q) : std::acos(q));
    }
    case axis_z:
        break;
    }
    if (e.x == 0 && e.y == 0) return fallback_angle;
    const double l = std::sqrt(double(e.x) * e.x + double(e.y) * e.y);
    constexpr float half_pi = 1.5707963705062866f;
    return store(std::acos(e.x / l) - double(half_pi));
}

}  // namespace zel
