// Must equal intersect_ray_triangle (geometry/vector.h), for a whole grid of rays along one
// direction. What it computes from the triangle and the direction alone (edges, normal,
// denominator, the edges' dot products and their reciprocal determinant) is computed once per
// triangle; the rest per ray, with the same operations in the same order, so that every result
// and every hit is the same to the bit.
#pragma once

#include "geometry/vector.h"

namespace zel {

struct TriangleRays {
    Vector3 p1, e1, e2, n, direction;
    double den = 0;
    bool parallel = true;
    float d11 = 0, d12 = 0, k = 0;
    double d22 = 0;
};

// The per-triangle terms for rays along `direction` at the triangle of nine floats P1, P2, P3.
void prepare_triangle_rays(const float triangle[9], const Vector3 &direction, TriangleRays &rays);

// intersect_ray_triangle(origin, direction, triangle, hit) for the prepared triangle: the same
// result, and hit written in the same cases with the same value.
int intersect_ray_triangle_prepared(const TriangleRays &rays, const Vector3 &origin, Vector3 &hit);

// The prepared ray test as the grid walks call it: cast(origin, hit).
struct PreparedCast {
    const TriangleRays &rays;
    int operator()(const Vector3 &origin, Vector3 &hit) const {
        return intersect_ray_triangle_prepared(rays, origin, hit);
    }
};

}  // namespace zel
