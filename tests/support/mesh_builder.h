// Small meshes written out in tests: vertices by position, surfaces by their corners' vertices.
#pragma once

#include "scene/scene.h"
#include "zel_host.h"

#include <cstdint>
#include <initializer_list>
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

// An object built item by item in file order (its lists appended); its surfaces take `flags`.
// Corner k of a surface given by vertex indices has texture coordinates (k, index).
class MeshBuilder {
public:
    explicit MeshBuilder(host::Scene &scene, uint32_t flags = 0) : scene_(scene), flags_(flags) {
        mesh_.object = scene.new_object();
    }

    host::Vertex *vertex(float x, float y, float z) {
        host::Vertex *v = scene_.new_vertex(x, y, z);
        scene_.add_vertex_tail(mesh_.object, v);
        mesh_.vertices.push_back(v);
        return v;
    }
    host::Surface *surface(const std::vector<int> &indices) {
        host::Surface *s = new_surface();
        for (size_t k = 0; k < indices.size(); ++k)
            scene_.surface_add_corner(s, mesh_.vertices[size_t(indices[k])], float(k),
                                      float(indices[k]));
        return s;
    }
    host::Surface *surface(std::initializer_list<host::Vertex *> corners) {
        host::Surface *s = new_surface();
        for (host::Vertex *v : corners) scene_.surface_add_corner(s, v, 0, 0);
        return s;
    }
    void attach(host::Object *parent) { scene_.attach(parent, mesh_.object); }
    // Under the world, its normals computed and every surface selected: the plug-in's input.
    void select_all() {
        attach(scene_.world());
        object_calc_normals_force(mesh_.object->handle());
        for (host::Surface *s : mesh_.surfaces) scene_.select_surface(s, true);
    }

    const Mesh &mesh() const { return mesh_; }

private:
    host::Surface *new_surface() {
        host::Surface *s = scene_.new_surface();
        s->flags = flags_;
        scene_.add_surface_tail(mesh_.object, s);
        mesh_.surfaces.push_back(s);
        return s;
    }

    host::Scene &scene_;
    uint32_t flags_;
    Mesh mesh_;
};

// A whole mesh at once: detached unless `parent` is given.
inline Mesh build_mesh(host::Scene &scene, const std::vector<Point> &points,
                       const std::vector<std::vector<int>> &faces, uint32_t flags = 0,
                       host::Object *parent = nullptr) {
    MeshBuilder b(scene, flags);
    for (const Point &p : points) b.vertex(p.x, p.y, p.z);
    for (const auto &face : faces) b.surface(face);
    if (parent != nullptr) b.attach(parent);
    return b.mesh();
}

// A whole mesh as the plug-in's input (MeshBuilder::select_all).
inline Mesh build_selected_mesh(host::Scene &scene, const std::vector<Point> &points,
                                const std::vector<std::vector<int>> &faces, uint32_t flags = 0) {
    MeshBuilder b(scene, flags);
    for (const Point &p : points) b.vertex(p.x, p.y, p.z);
    for (const auto &face : faces) b.surface(face);
    b.select_all();
    return b.mesh();
}

inline HostPoint3 position_of(const HostCorner &c) { return c.vertex->position; }

}  // namespace zel::test
