/*
 * Turns a point or a rectangle of the picture into polygon surfaces of the scene. A click becomes
 * a unit ray from the eye, surfaces are cut into triangles one after another, and the nearest hit
 * beyond the near plane wins. Both public pick functions share that loop and differ only in
 * whether a box test runs first. A rectangle works the other way round and projects corners into
 * the picture. Nothing is kept between calls, so a pick matches what the user sees only when the
 * camera passed in is the one the picture was drawn with.
 */
#include "gui/picking.h"

#include "topology/triangulate.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace zel::gui {

using host::Object;
using host::Scene;
using host::Surface;

namespace {

bool pickable(const Object &o) { return !o.hidden && !o.locked; }

// The one filter for clicks and rectangles, so that both agree on what can be picked. Surfaces
// come object by object in scene order, and `f` has no way to end the walk early.
template <class F> void for_each_pickable_surface(Scene &scene, F &&f) {
    scene.for_each_object([&](Object *o) {
        if (!pickable(*o)) return;
        for (Surface *s : o->surfaces)
            if (s->is_polygon()) f(s);
    });
}

const HostPoint3 &position(const HostCorner &c) { return c.vertex->position; }

// Distance along the ray to triangle (a, b, c), or a negative number when the ray misses it.
// Moller and Trumbore's test in double precision; both sides of the triangle count.
double ray_triangle(const PickRay &r, const HostPoint3 &a, const HostPoint3 &b, const HostPoint3 &c) {
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double *d = r.direction;
    const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    // The determinant vanishes when the ray runs parallel to the triangle's plane or the triangle
    // has no area. Written as a negated `>`, the test turns NaN away too.
    if (!(std::fabs(det) > 1e-300)) return -1;
    const double t0[3] = {r.origin[0] - a.x, r.origin[1] - a.y, r.origin[2] - a.z};
    const double u = (t0[0] * p[0] + t0[1] * p[1] + t0[2] * p[2]) / det;
    // u and v are the weights of b and c at the point hit; a keeps 1 - u - v, which is why the
    // later test bounds their sum. Dividing by the signed determinant makes either winding count.
    if (!(u >= 0 && u <= 1)) return -1;
    const double q[3] = {t0[1] * e1[2] - t0[2] * e1[1], t0[2] * e1[0] - t0[0] * e1[2], t0[0] * e1[1] - t0[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    if (!(v >= 0 && u + v <= 1)) return -1;
    // This is a length only because the direction has unit length. It is negative for a triangle
    // behind the origin, which the caller drops just like a miss.
    return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
}

// Whether the ray meets the box around `corners` (grown by a hair against rounding) at a
// distance up to `farthest`. A ray that meets a triangle of the corners meets their box, so
// surfaces that fail this need no triangles.
bool ray_meets_box(const PickRay &r, const HostList *corners, double farthest) {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const HostList *cell = corners; cell != nullptr; cell = cell->next) {
        const HostPoint3 &p = position(*static_cast<const HostCorner *>(cell->data));
        const double q[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], q[i]);
            hi[i] = std::max(hi[i], q[i]);
        }
    }
    // From enter to leave is the stretch of the ray inside every slab tried so far. Starting at 0
    // rejects boxes behind the eye. For example, a slab from 2 to 4 with origin 0 and direction
    // 0.5 is crossed from 4 to 8; with `farthest` 3, enter 4 exceeds leave 3 and the box fails.
    // Without corners the limits turn into NaN, which std::max and std::min pass over here, so
    // such a surface is left to the triangle step.
    double enter = 0, leave = farthest;
    for (int i = 0; i < 3; ++i) {
        // The margin grows with the coordinates, as their rounding does: a side lying flat at 1000
        // gets about 2e-6. The constant term keeps it above zero for a side at 0.
        const double margin = 1e-9 * (std::fabs(lo[i]) + std::fabs(hi[i])) + 1e-30;
        const double a = lo[i] - margin - r.origin[i], b = hi[i] + margin - r.origin[i];
        // A ray parallel to this pair of sides would divide by zero, so only the origin decides: a
        // > 0 puts it below the box, b < 0 above it.
        if (r.direction[i] == 0) {
            if (a > 0 || b < 0) return false;
            continue;
        }
        double t0 = a / r.direction[i], t1 = b / r.direction[i];
        // With a negative direction the ray meets the high side first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (!(enter <= leave)) return false;
    }
    return true;
}

bool inside(double x, double y, double left, double top, double right, double bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

}  // namespace

PickRay pixel_ray(const render::Camera &c, double x, double y) {
    // Offsets from the picture's centre per unit of distance along `forward`. y is flipped because
    // pixels count downwards while `up` points up: with focal 500 and centre_y 300, y = 50 gives
    // sy = 0.5.
    const double sx = (x - c.centre_x) / c.focal, sy = (c.centre_y - y) / c.focal;
    PickRay r{};
    double length = 0;
    for (int i = 0; i < 3; ++i) {
        r.origin[i] = c.eye[i];
        r.direction[i] = c.forward[i] + sx * c.right[i] + sy * c.up[i];
        length += r.direction[i] * r.direction[i];
    }
    length = std::sqrt(length);
    for (double &d : r.direction) d /= length;
    return r;
}

namespace {

// The nearest surface under (x, y); with `cull`, surfaces whose box the ray misses are skipped
// before their triangles are made.
Surface *pick(Scene &scene, const render::Camera &camera, double x, double y, bool cull) {
    const PickRay ray = pixel_ray(camera, x, y);
    // The near plane is a distance along `forward`; along this ray it lies a little farther.
    double cosine = 0;
    for (int i = 0; i < 3; ++i) cosine += ray.direction[i] * camera.forward[i];
    // For a ray 60 degrees off the axis the cosine is 0.5, so a near plane at 1 is met at 2. The
    // floor keeps the divisor above zero.
    const double nearest = camera.near / std::max(cosine, 1e-9);
    Surface *best = nullptr;
    double best_distance = HUGE_VAL;
    // The triangles as drawn, without filling every surface's cache.
    std::vector<const HostCorner *> corners;
    std::vector<uint32_t> triangles;
    for_each_pickable_surface(scene, [&](Surface *s) {
        // best_distance shrinks with each nearer hit, so the box test grows stricter as the walk
        // goes on. A surface skipped for lying beyond it could not have won below, which keeps the
        // result equal to the full search.
        if (cull && !ray_meets_box(ray, s->rec.corners, best_distance)) return;
        triangles.clear();
        host::surface_triangle_corners(*s, corners, triangles);
        // Adding to i, rather than taking 2 from the unsigned size, keeps an empty list from
        // wrapping round to a huge bound.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const double t = ray_triangle(ray, position(*corners[triangles[i]]), position(*corners[triangles[i + 1]]),
                                          position(*corners[triangles[i + 2]]));
            // The strict `<` lets the first surface in scene order win a tie. A miss is negative
            // and fails the near test as long as the near distance is positive.
            if (t >= nearest && t < best_distance) {
                best_distance = t;
                best = s;
            }
        }
    });
    return best;
}

}  // namespace

Surface *pick_surface(Scene &scene, const render::Camera &camera, double x, double y) {
    return pick(scene, camera, x, y, false);
}

Surface *pick_surface_culled(Scene &scene, const render::Camera &camera, double x, double y) {
    return pick(scene, camera, x, y, true);
}

std::vector<Surface *> surfaces_in_rectangle(Scene &scene, const render::Camera &camera, double x0, double y0,
                                             double x1, double y1) {
    // A drag may run in any direction: from x 300 to 100 still gives left 100 and right 300.
    const double left = std::min(x0, x1), right = std::max(x0, x1);
    const double top = std::min(y0, y1), bottom = std::max(y0, y1);
    std::vector<Surface *> out;
    for_each_pickable_surface(scene, [&](Surface *s) {
        double sum[3] = {0, 0, 0};
        size_t corners = 0;
        bool taken = false;
        for (const HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
            const HostPoint3 &p = position(*static_cast<const HostCorner *>(cell->data));
            sum[0] += p.x;
            sum[1] += p.y;
            sum[2] += p.z;
            ++corners;
            double x = 0, y = 0;
            if (!taken && render::project_point(camera, {p.x, p.y, p.z}, x, y) && inside(x, y, left, top, right, bottom))
                taken = true;
        }
        // Takes a surface larger than the rectangle when its middle lies inside but no corner
        // does. The count check avoids 0 / 0 for a surface without corners.
        if (!taken && corners > 0) {
            const render::Vec3f centre{float(sum[0] / double(corners)), float(sum[1] / double(corners)),
                                       float(sum[2] / double(corners))};
            double x = 0, y = 0;
            taken = render::project_point(camera, centre, x, y) && inside(x, y, left, top, right, bottom);
        }
        if (taken) out.push_back(s);
    });
    return out;
}

render::Bounds selection_bounds(Scene &scene) {
    render::Bounds box;
    for (Surface *s : scene.selected_surfaces())
        for (const HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
            const HostPoint3 &p = position(*static_cast<const HostCorner *>(cell->data));
            box.add({p.x, p.y, p.z});
        }
    return box;
}

}  // namespace zel::gui
