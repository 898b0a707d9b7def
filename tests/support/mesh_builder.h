// Small meshes written out in tests: vertices by position, surfaces by vertex indices.
#pragma once

#include "scene/scene.h"

#include <vector>

namespace zel::test {

struct Point {
    float x, y, z;
};

struct Mesh {
    host::Object *object = nullptr;
    std::vector<host::Vertex *> vertices;
    std::vector<host::Surface *> surfaces;
};

// Builds an object (detached unless `parent` is given) in file order: lists appended.
inline Mesh build_mesh(host::Scene &scene, const std::vector<Point> &points,
                       const std::vector<std::vector<int>> &faces, uint32_t flags = 0,
                       host::Object *parent = nullptr) {
    Mesh m;
    m.object = scene.new_object();
    for (const Point &p : points) {
        m.vertices.push_back(scene.new_vertex(p.x, p.y, p.z));
        scene.add_vertex_tail(m.object, m.vertices.back());
    }
    for (const auto &face : faces) {
        host::Surface *s = scene.new_surface();
        s->flags = flags;
        scene.add_surface_tail(m.object, s);
        for (size_t k = 0; k < face.size(); ++k)
            scene.surface_add_corner(s, m.vertices[size_t(face[k])], float(k), float(face[k]));
        m.surfaces.push_back(s);
    }
    if (parent != nullptr) scene.attach(parent, m.object);
    return m;
}

inline HostPoint3 position_of(const HostCorner &c) { return c.vertex->position; }

}  // namespace zel::test
