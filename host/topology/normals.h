// Normals of an object's surfaces, corners and vertices.
//
// - Face normal: the Newell normal of a polygon, normalised; the zero vector when degenerate.
// - Corner normal: the face normal on a flat surface. On a smooth surface, the normalised sum of
//   the unit face normals of the object's polygons that use the corner's vertex and lie within
//   the object's crease angle (Object::crease, else default_crease_degrees) of this surface.
// - Vertex normal: the normalised sum of the unit face normals of the polygons that use it.
// Lines are not shaded: their face and corner normals are zero, and they add nothing to their
// vertices. A degenerate polygon (zero face normal) has an angle to no surface: its corner
// normals are zero, and it adds nothing to its neighbours' corners or its vertices.
//
// The crease is taken between 0 and 180 degrees (a missing or NaN crease is the default).
//
// The cost is linear in the object's size: every polygon that shares a vertex is found through
// the vertex-to-surfaces index (or, for a block whose users are not linked, an index of the
// block made for the call and freed at once), never by a search of the object, and a vertex whose polygons
// all lie within half the crease of their mean direction gives every smooth corner its own sum
// at once. Only a vertex whose polygons fan out wider than that (a sharp cone's tip) costs the
// square of its polygon count.
#pragma once

#include "scene/scene.h"

namespace zel::host {

// Recomputes every normal of the object, which makes its surfaces' cached triangles stale, on
// the run's threads (threads/thread_count.h), or on `threads` of them: every count gives the same bits.
void compute_normals(Object &object);
void compute_normals(Object &object, int threads);

// The object's crease in degrees as the normals use it, and its cosine.
double crease_degrees(const Object &object);
double crease_cosine(const Object &object);

// The plain rule for one smooth corner of `s` at `v`, with face normals already computed:
// the normalised sum, in the vertex's user order, of the object's polygons within the crease.
// compute_normals gives the same bits; tests use this as the reference.
HostPoint3 smooth_corner_normal(const Object &object, const Surface &s, const Vertex &v, double cos_crease);

}  // namespace zel::host
