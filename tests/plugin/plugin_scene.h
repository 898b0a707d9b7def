// Small selected meshes in a real host scene, and readers of the hair the plug-in made.
#pragma once

#include "geometry/vector.h"
#include "scene/scene.h"
#include "strand/strand.h"
#include "support/mesh_builder.h"

#include <initializer_list>
#include <vector>

namespace zel::test {

// An object under the world with its polygons, its normals computed and every polygon
// selected. Vertices by position, surfaces by vertex indices.
using SelectedMesh = Mesh;

inline SelectedMesh add_mesh(host::Scene &scene, std::initializer_list<Vector3> points,
                             std::initializer_list<std::initializer_list<int>> faces,
                             bool smooth = false) {
    std::vector<Point> p;
    for (const Vector3 &v : points) p.push_back({v.x, v.y, v.z});
    std::vector<std::vector<int>> f;
    for (const auto &face : faces) f.emplace_back(face);
    return build_selected_mesh(scene, p, f, smooth ? host::surface_smooth_flag : 0);
}

inline std::vector<const Strand *> strands_of(const StrandList &list) {
    std::vector<const Strand *> out;
    for (const Strand *s = list.head; s != nullptr; s = s->next) out.push_back(s);
    return out;
}

inline Vector3 vec(const HostPoint3 &p) { return {p.x, p.y, p.z}; }

// The corners of a surface in order.
inline std::vector<const HostCorner *> corners_of(const host::Surface *s) {
    std::vector<const HostCorner *> out;
    for (const HostList *c = s->rec.corners; c != nullptr; c = c->next)
        out.push_back(static_cast<const HostCorner *>(c->data));
    return out;
}

}  // namespace zel::test
