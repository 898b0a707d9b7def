// The vertex-to-surfaces index as the host functions hand it out: surfaces_of_object_vertex
// lists each surface once per vertex, in the order surfaces began to use it.
#include "support/mesh_builder.h"
#include "support/host_fixture.h"
#include "support/scene_checks.h"

#include <algorithm>
#include <random>
#include <string>

namespace zel::test {
namespace {

TEST_F(HostFixture, a_surface_that_uses_a_vertex_twice_is_listed_once) {
    // Surface 0 comes back to vertex 0 after surface 1 has used it: neither the last user nor a
    // neighbour in the corner list, so only a real search finds it.
    host::Object *o = host.scene.new_object();
    host::Vertex *v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = host.scene.new_vertex(float(i), float(i * i), 0);
        host.scene.add_vertex_tail(o, v[i]);
    }
    host::Surface *a = host.scene.new_surface();
    host::Surface *b = host.scene.new_surface();
    host.scene.add_surface_tail(o, a);
    host.scene.add_surface_tail(o, b);
    host.scene.surface_add_corner(a, v[0], 0, 0);
    host.scene.surface_add_corner(a, v[1], 0, 0);
    host.scene.surface_add_corner(b, v[0], 0, 0);
    host.scene.surface_add_corner(a, v[2], 0, 0);
    host.scene.surface_add_corner(a, v[0], 0, 0);
    host.scene.surface_add_corner(b, v[0], 0, 0);
    host.scene.surface_add_corner(b, v[3], 0, 0);
    EXPECT_EQ(users(host.scene, v[0]), (std::vector<host::Surface *>{a, b}));
    EXPECT_EQ(a->rec.corner_count, 4);
    HostList *list = surfaces_of_object_vertex(o->handle(), &v[0]->rec);
    EXPECT_EQ(list_count(list), 2);
    list_free(&list);
}

TEST_F(HostFixture, plug_in_line_strands_index_each_vertex_once) {
    HostObject *o = ac_new_object();
    HostSurface *s = new_surface();
    object_add_surface_head(o, s);
    HostVertex *v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = new_vertex_set(0, 0, float(i));
        object_add_vertex_head(o, v[i]);
        surface_add_vertex(s, v[i], 0, 0);
    }
    for (HostVertex *vertex : v) {
        HostList *list = surfaces_of_object_vertex(o, vertex);
        ASSERT_EQ(list_count(list), 1);
        EXPECT_EQ(list->data, s);
        list_free(&list);
    }
}

// Seeded random surfaces whose corners are added interleaved, some vertices used twice by one
// surface, against the plain answer: each surface that has a corner at the vertex, in the order
// of its first such corner.
TEST_F(HostFixture, index_matches_a_scan_of_the_corners_on_random_meshes) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        host::Object *o = host.scene.new_object();
        std::vector<host::Vertex *> vertices(size_t(2 + random() % 12));
        for (host::Vertex *&v : vertices) {
            v = host.scene.new_vertex(0, 0, 0);
            host.scene.add_vertex_tail(o, v);
        }
        std::vector<host::Surface *> surfaces(size_t(1 + random() % 10));
        for (host::Surface *&s : surfaces) {
            s = host.scene.new_surface();
            host.scene.add_surface_tail(o, s);
        }
        std::vector<std::pair<host::Vertex *, host::Surface *>> corners;  // in the order added
        for (int k = 0, n = int(random() % 60); k < n; ++k) {
            host::Vertex *v = vertices[random() % vertices.size()];
            host::Surface *s = surfaces[random() % surfaces.size()];
            host.scene.surface_add_corner(s, v, 0, 0);
            corners.emplace_back(v, s);
        }
        for (host::Vertex *v : vertices) {
            std::vector<host::Surface *> plain;
            for (auto [cv, cs] : corners)
                if (cv == v && std::find(plain.begin(), plain.end(), cs) == plain.end()) plain.push_back(cs);
            EXPECT_EQ(users(host.scene, v), plain);
            HostList *list = surfaces_of_object_vertex(o->handle(), &v->rec);
            std::vector<host::Surface *> handed;
            for (HostList *c = list; c != nullptr; c = c->next) handed.push_back(host::surface_of(static_cast<HostSurface *>(c->data)));
            EXPECT_EQ(handed, plain);
            list_free(&list);
        }
        host.scene.destroy_object(o);
    }
}

}  // namespace
}  // namespace zel::test
