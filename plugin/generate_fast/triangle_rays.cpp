// The prepared ray test. Each expression is intersect_ray_triangle's, moved to where it is
// computed once; the comments name its steps.
#include "generate_fast/triangle_rays.h"

#include <cmath>

namespace zel {

void prepare_triangle_rays(const float triangle[9], const Vector3 &direction, TriangleRays &rays) {
    rays.p1 = {triangle[0], triangle[1], triangle[2]};
    const Vector3 p2{triangle[3], triangle[4], triangle[5]};
    const Vector3 p3{triangle[6], triangle[7], triangle[8]};
    rays.direction = direction;

    // Edges and the unnormalised plane normal, all stored single
    rays.e1 = stored_difference(p2, rays.p1);
    rays.e2 = stored_difference(p3, rays.p1);
    rays.n = stored_cross(rays.e1, rays.e2);

    // Rays parallel to the plane, and triangles without area
    rays.den = dot(rays.n, direction);
    rays.parallel = std::fabs(rays.den) < double(1e-07f);

    // Dot products of the edges and the reciprocal determinant
    rays.d11 = store(dot(rays.e1, rays.e1));
    rays.d12 = store(dot(rays.e1, rays.e2));
    rays.d22 = dot(rays.e2, rays.e2);
    rays.k = store(1.0 / (double(rays.d12) * rays.d12 - double(rays.d11) * rays.d22));
}

int intersect_ray_triangle_prepared(const TriangleRays &rays, const Vector3 &origin, Vector3 &hit) {
    if (rays.parallel) return ray_parallel;
    const Vector3 &p1 = rays.p1, &e1 = rays.e1, &e2 = rays.e2, &n = rays.n;
    const Vector3 &direction = rays.direction;

    // Distance along the ray to the plane; the plane must not lie behind the origin
    const double ox = double(origin.x) - p1.x;
    const double oy = double(origin.y) - p1.y;
    const double oz = double(origin.z) - p1.z;
    const double t = -(double(n.x) * ox + double(n.y) * oy + double(n.z) * oz) / rays.den;
    if (t < 0) return ray_behind;

    // Meeting point with the plane, written from here on whatever the result
    hit.x = store(double(origin.x) + t * direction.x);
    hit.y = store(double(origin.y) + t * direction.y);
    hit.z = store(double(origin.z) + t * direction.z);

    // Dot products of the edges with W = hit - P1 (W itself stays double)
    const double wx = double(hit.x) - p1.x;
    const double wy = double(hit.y) - p1.y;
    const double wz = double(hit.z) - p1.z;
    const float d1w = store(double(e1.x) * wx + double(e1.y) * wy + double(e1.z) * wz);
    const float d2w = store(double(e2.x) * wx + double(e2.y) * wy + double(e2.z) * wz);

    // Coefficient of E1, stored single; a NaN counts as outside
    const float u = store((double(rays.d12) * d2w - rays.d22 * d1w) * rays.k);
    if (std::isnan(u) || u < 0 || u > 1) return ray_outside;

    // Coefficient of E2, kept double; NaN counts as outside as for u
    const double v = (double(rays.d12) * d1w - double(rays.d11) * d2w) * rays.k;
    if (std::isnan(v) || v < 0) return ray_outside;
    if (u + v > 1) return ray_outside;

    return ray_hit;
}

}  // namespace zel
