// Face, corner and vertex normals of one object.
#include "topology/normals.h"

#include "topology/newell.h"
#include "topology/triangulate.h"

#include <cmath>
#include <numbers>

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

void compute_normals(Object &object) {
    // Faces first: corner and vertex normals are sums of them.
    size_t shading = 0;
    for (Surface *s : object.surfaces) {
        if (s->triangles != nullptr) drop_triangles(*s);
        s->rec.normal = face_normal(*s);
        shading += shades(*s) ? 1 : 0;
    }

    // Only lines (hair): every normal is zero, and no vertex needs its users looked at.
    if (shading == 0) {
        for (Vertex *v : object.vertices) v->rec.normal = {0, 0, 0};
        for (Surface *s : object.surfaces)
            for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next)
                static_cast<HostCorner *>(cell->data)->normal = {0, 0, 0};
        return;
    }

    for (Vertex *v : object.vertices) {
        Normal3d sum;
        for (HostList *cell = v->users; cell != nullptr; cell = cell->next) {
            const Surface *user = static_cast<const Surface *>(cell->data);
            if (user->owner == &object && shades(*user)) add(sum, user->rec.normal);
        }
        v->rec.normal = unit_or_zero(sum);
    }

    double crease = object.crease.value_or(default_crease_degrees);
    double cos_crease = std::cos(crease * std::numbers::pi / 180.0);
    for (Surface *s : object.surfaces) {
        bool smooth = s->smooth() && shades(*s);
        const HostPoint3 &own = s->rec.normal;
        bool flat_own = own.x == 0 && own.y == 0 && own.z == 0;
        for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
            HostCorner *corner = static_cast<HostCorner *>(cell->data);
            if (!smooth || flat_own) {
                corner->normal = own;
                continue;
            }
            Normal3d sum;
            for (HostList *u = vertex_of(corner->vertex)->users; u != nullptr; u = u->next) {
                const Surface *user = static_cast<const Surface *>(u->data);
                if (user->owner != &object || !shades(*user)) continue;
                const HostPoint3 &other = user->rec.normal;
                if (other.x == 0 && other.y == 0 && other.z == 0) continue;
                if (user == s || dot(own, other) >= cos_crease) add(sum, other);
            }
            corner->normal = unit_or_zero(sum);
        }
    }
}

}  // namespace zel::host
