// Face, corner and vertex normals of one object.
#include "topology/normals.h"

#include "topology/newell.h"

#include "scene/item_range.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zel::host {

namespace {

bool shades(const Surface &s) { return s.is_polygon() && s.corner_total >= 3; }

HostPoint3 face_normal(const Surface &s) {
    if (!shades(s)) return {0, 0, 0};
    Normal3d n;
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
        const HostList *next = cell->next != nullptr ? cell->next : s.rec.corners;
        newell_add(n, static_cast<HostCorner *>(cell->data)->vertex->position,
                   static_cast<HostCorner *>(next->data)->vertex->position);
    }
    return unit_or_zero(n);
}

double dot(const HostPoint3 &a, const HostPoint3 &b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

void add(Normal3d &sum, const HostPoint3 &n) {
    sum.x += n.x;
    sum.y += n.y;
    sum.z += n.z;
}

}  // namespace

double crease_degrees(const Object &object) {
    double crease = object.crease.value_or(default_crease_degrees);
    if (std::isnan(crease)) return default_crease_degrees;
    return std::clamp(crease, 0.0, 180.0);  // every angle between normals is within 180
}

double crease_cosine(const Object &object) { return std::cos(crease_degrees(object) * std::numbers::pi / 180.0); }

HostPoint3 smooth_corner_normal(const Object &object, const Surface &s, const Vertex &v, double cos_crease) {
    const HostPoint3 &own = s.rec.normal;
    Normal3d sum;
    for (const Surface *user : users_of(v)) {
        if (!owned_by(*user, object) || !shades(*user)) continue;
        const HostPoint3 &other = user->rec.normal;
        if (other.x == 0 && other.y == 0 && other.z == 0) continue;
        if (user == &s || dot(own, other) >= cos_crease) add(sum, other);
    }
    return unit_or_zero(sum);
}

namespace {

// Items per chunk of the parallel loops: a few hundred microseconds of work each.
constexpr size_t surfaces_per_chunk = 2048;
constexpr size_t vertices_per_chunk = 4096;

}  // namespace

void compute_normals(Object &object) { compute_normals(object, run_thread_count()); }

// Every loop writes only its own items' normals and reads what an earlier loop finished, so the
// chunks of one loop never touch each other's results, and every thread count gives the same
// bits. The counts are whole numbers, summed in any order.
void compute_normals(Object &object, int threads) {
    ++object.normals_stamp;  // cached triangles copy the normals: they are made again
    // Faces first: corner and vertex normals are sums of them.
    const size_t surface_count = object.surfaces.size();
    std::vector<size_t> shading_of(chunk_count(surface_count, surfaces_per_chunk), 0);
    std::vector<size_t> smooth_of(shading_of.size(), 0);
    parallel_for(surface_count, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        size_t shading = 0, smooth_shading = 0;
        for_each_in(object.surfaces, begin, end, [&](Surface *s) {
            s->rec.normal = face_normal(*s);
            shading += shades(*s) ? 1 : 0;
            smooth_shading += shades(*s) && s->smooth() ? 1 : 0;
        });
        shading_of[begin / surfaces_per_chunk] = shading;
        smooth_of[begin / surfaces_per_chunk] = smooth_shading;
    });
    size_t shading = 0, smooth_shading = 0;
    for (size_t n : shading_of) shading += n;
    for (size_t n : smooth_of) smooth_shading += n;

    // Only lines (hair): every normal is zero, and no vertex needs its users looked at. A new
    // hair object's items are zero already, so a million strands cost one pass over surfaces.
    if (shading == 0) {
        if (!object.normals_zero) {
            parallel_for(object.vertices.size(), vertices_per_chunk, threads, [&](size_t begin, size_t end) {
                for_each_in(object.vertices, begin, end, [](Vertex *v) { v->rec.normal = {0, 0, 0}; });
            });
            parallel_for(surface_count, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
                for_each_in(object.surfaces, begin, end, [](Surface *s) {
                    for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next)
                        static_cast<HostCorner *>(cell->data)->normal = {0, 0, 0};
                });
            });
            object.normals_zero = true;
        }
        return;
    }
    object.normals_zero = false;

    double crease = crease_degrees(object);
    double radians = crease * std::numbers::pi / 180.0;
    double cos_crease = std::cos(radians);
    // Polygons within half the crease of their mean direction are pairwise within the crease.
    // The margin keeps that true after rounding of float normals; tiny creases skip the test,
    // and so do objects without smooth polygons (flat tubes), where no corner reads the mark.
    constexpr double margin = 1e-3;
    bool group_test = crease >= 1.0 && smooth_shading != 0;
    double cos_half = std::cos(radians / 2 - margin);

    auto vertex_normal = [&](Vertex *v) {
        Normal3d sum;
        for (const Surface *user : users_of(*v)) {
            if (owned_by(*user, object) && shades(*user)) add(sum, user->rec.normal);
        }
        v->rec.normal = unit_or_zero(sum);

        // One crease group: every smooth corner at this vertex takes all of its polygons,
        // which is the vertex's own sum. Found once here instead of once per corner, so a
        // vertex shared by many polygons (a pole, a fan's centre) stays linear.
        v->one_crease_group = false;
        double len = length(sum);
        if (!group_test || !(len > 1e-30) || !std::isfinite(len)) return;
        bool grouped = true;
        for (const Surface *user : users_of(*v)) {
            if (!grouped) break;
            if (!owned_by(*user, object) || !shades(*user)) continue;
            const HostPoint3 &n = user->rec.normal;
            if (n.x == 0 && n.y == 0 && n.z == 0) continue;
            double d = (double(n.x) * sum.x + double(n.y) * sum.y + double(n.z) * sum.z) / len;
            grouped = d >= cos_half;
        }
        v->one_crease_group = grouped;
    };
    parallel_for(object.vertices.size(), vertices_per_chunk, threads,
                 [&](size_t begin, size_t end) { for_each_in(object.vertices, begin, end, vertex_normal); });

    auto corner_normals = [&](Surface *s) {
        bool smooth = s->smooth() && shades(*s);
        const HostPoint3 &own = s->rec.normal;
        bool flat_own = own.x == 0 && own.y == 0 && own.z == 0;
        for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
            HostCorner *corner = static_cast<HostCorner *>(cell->data);
            if (!smooth || flat_own) {
                corner->normal = own;
                continue;
            }
            const Vertex *v = vertex_of(corner->vertex);
            // Only the object's own vertices were marked above.
            if (owned_by(*v, object) && v->one_crease_group) {
                corner->normal = v->rec.normal;
                continue;
            }
            corner->normal = smooth_corner_normal(object, *s, *v, cos_crease);
        }
    };
    parallel_for(surface_count, surfaces_per_chunk, threads,
                 [&](size_t begin, size_t end) { for_each_in(object.surfaces, begin, end, corner_normals); });
}

}  // namespace zel::host
