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
// The cost is linear in the object's size: every polygon that shares a vertex is found through
// the vertex-to-surfaces index, never by a search of the object.
#pragma once

#include "scene/scene.h"

namespace zel::host {

// Recomputes every normal of the object and drops its surfaces' cached triangles.
void compute_normals(Object &object);

}  // namespace zel::host
