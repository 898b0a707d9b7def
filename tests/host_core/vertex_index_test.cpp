// The vertex-to-surfaces index: each surface once per vertex, in the order surfaces began to
// use it, kept up to date as corners are added.
#include "mesh_builder.h"
#include "support/host_fixture.h"

namespace zel::test {
namespace {

std::vector<host::Surface *> users(const host::Vertex *v) {
    std::vector<host::Surface *> out;
    for (HostList *c = v->users; c != nullptr; c = c->next) out.push_back(static_cast<host::Surface *>(c->data));
    return out;
}

TEST_F(HostFixture, index_lists_surfaces_in_the_order_they_began_to_use_the_vertex) {
    // A fan of four triangles around vertex 0, made in the order 2, 0, 3, 1 of their outer edges.
    Mesh m = build_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                        {{0, 3, 4}, {0, 1, 2}, {0, 4, 1}, {0, 2, 3}});
    EXPECT_EQ(users(m.vertices[0]), (std::vector<host::Surface *>{m.surfaces[0], m.surfaces[1], m.surfaces[2], m.surfaces[3]}));
    EXPECT_EQ(users(m.vertices[1]), (std::vector<host::Surface *>{m.surfaces[1], m.surfaces[2]}));
    EXPECT_EQ(users(m.vertices[3]), (std::vector<host::Surface *>{m.surfaces[0], m.surfaces[3]}));
}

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
    EXPECT_EQ(users(v[0]), (std::vector<host::Surface *>{a, b}));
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

TEST_F(HostFixture, loose_vertices_forget_surfaces_that_are_deleted) {
    // A vertex that was never added to an object outlives the surface that used it.
    host::Vertex *loose = host.scene.new_vertex(0, 0, 0);
    Mesh m = build_mesh(host.scene, {{1, 0, 0}, {0, 1, 0}}, {{0, 1}});
    host.scene.surface_add_corner(m.surfaces[0], loose, 0, 0);
    ASSERT_EQ(users(loose).size(), 1u);
    host.scene.destroy_object(m.object);
    host.scene.reclaim_deleted();
    EXPECT_TRUE(users(loose).empty());
    EXPECT_EQ(loose->users_tail, nullptr);
}

}  // namespace
}  // namespace zel::test
