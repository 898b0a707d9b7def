// A host of its own for a benchmark's scene, made current while it lives, and the preview's
// sphere in it.
#pragma once

#include "api/host_context.h"
#include "icosphere.h"
#include "scene/scene.h"
#include "tcl/interpreter.h"

#include <vector>

namespace zel::bench {

struct BenchHost {
    host::Scene scene;
    host::Interpreter interpreter;
    host::HostContext context;
    host::HostContext *previous;

    BenchHost() {
        context.scene = &scene;
        context.interp = interpreter.get();
        previous = host::current_host();
        host::set_current_host(&context);
    }
    ~BenchHost() { host::set_current_host(previous); }
    BenchHost(const BenchHost &) = delete;
    BenchHost &operator=(const BenchHost &) = delete;
};

// A level-5 icosphere (20,480 triangle surfaces) of `radius` under the world, with its normals,
// every surface selected.
inline host::Object *add_sphere(host::Scene &scene, double radius) {
    const Icosphere sphere = make_icosphere(5, radius);
    host::Object *o = scene.new_object();
    std::vector<host::Vertex *> vertices;
    for (const auto &p : sphere.points) {
        vertices.push_back(scene.new_vertex(p[0], p[1], p[2]));
        scene.add_vertex_tail(o, vertices.back());
    }
    for (const auto &t : sphere.triangles) {
        host::Surface *s = scene.new_surface();
        scene.add_surface_tail(o, s);
        for (uint32_t v : t) scene.surface_add_corner(s, vertices[v], 0, 0);
    }
    scene.attach(scene.world(), o);
    object_calc_normals_force(o->handle());
    scene.select_object(o);
    return o;
}

}  // namespace zel::bench
