// Small selected meshes in a real host scene, and readers of the hair the plug-in made.
#pragma once

#include "geometry/vector.h"
#include "scene/scene.h"
#include "strand/strand.h"

#include <initializer_list>
#include <vector>

namespace zel::test {

// An object under the world with its polygons, its normals computed and every polygon
// selected. Vertices by position, surfaces by vertex indices.
struct SelectedMesh {
    host::Object *object = nullptr;
    std::vector<host::Vertex *> vertices;
    std::vector<host::Surface *> surfaces;
};

inline SelectedMesh add_mesh(host::Scene &scene, std::initializer_list<Vector3> points,
                             std::initializer_list<std::initializer_list<int>> faces,
                             bool smooth = false) {
    SelectedMesh m;
    m.object = scene.new_object();
    for (const Vector3 &p : points) {
        m.vertices.push_back(scene.new_vertex(p.x, p.y, p.z));
        scene.add_vertex_tail(m.object, m.vertices.back());
    }
    for (const auto &face : faces) {
        host::Surface *s = scene.new_surface();
        if (smooth) s->flags |= host::surface_smooth_flag;
        scene.add_surface_tail(m.object, s);
        for (int index : face) scene.surface_add_corner(s, m.vertices[size_t(index)], 0, 0);
        m.surfaces.push_back(s);
    }
    scene.attach(scene.world(), m.object);
    object_calc_normals_force(m.object->handle());
    for (host::Surface *s : m.surfaces) scene.select_surface(s, true);
    return m;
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
