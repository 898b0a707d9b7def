// The vertex-to-surfaces index: each surface once per vertex, in the order surfaces began to
// use it, kept up to date as corners are added.
#include "support/mesh_builder.h"
#include "support/host_fixture.h"

#include <algorithm>
#include <random>
#include <string>

namespace zel::test {
namespace {

std::vector<host::Surface *> users(const host::Vertex *v) {
    std::vector<host::Surface *> out;
    for (host::Surface *s : host::users_of(*v)) out.push_back(s);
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

// A vertex outside the deleted object outlives the surface that used it, however the corner
// came to be: on a surface of the object, on a surface that joined the object later, or on a
// vertex that was loose then and joined another object afterwards.
TEST_F(HostFixture, vertices_outside_a_deleted_object_forget_its_surfaces) {
    enum class Order { corner_after_surface_joined, corner_before_surface_joined, vertex_joined_later };
    for (Order order : {Order::corner_after_surface_joined, Order::corner_before_surface_joined,
                        Order::vertex_joined_later}) {
        SCOPED_TRACE(int(order));
        host::Vertex *outside = host.scene.new_vertex(0, 0, 0);
        Mesh m = build_mesh(host.scene, {{1, 0, 0}, {0, 1, 0}}, {{0, 1}});
        host::Surface *s = m.surfaces[0];
        if (order == Order::corner_before_surface_joined) {
            s = host.scene.new_surface();
            host.scene.surface_add_corner(s, m.vertices[0], 0, 0);
            host.scene.surface_add_corner(s, outside, 0, 0);
            host.scene.add_surface_tail(m.object, s);
        } else {
            host.scene.surface_add_corner(s, outside, 0, 0);
        }
        if (order == Order::vertex_joined_later) host.scene.add_vertex_tail(host.scene.new_object(), outside);
        ASSERT_EQ(users(outside), std::vector<host::Surface *>{s});
        host.scene.destroy_object(m.object);
        host.scene.reclaim_deleted();
        EXPECT_TRUE(users(outside).empty());
        EXPECT_EQ(outside->first_user, nullptr);
        EXPECT_EQ(outside->later_users, nullptr);
    }
}

// A loose vertex used by surfaces of two objects X and Y, in the order the pattern gives. When
// X is deleted its surfaces leave the index and the others keep their order: the first user
// hands its place to the next, and the newest of the later ones can go as well as any other.
TEST_F(HostFixture, loose_vertices_keep_the_order_of_the_surfaces_that_remain) {
    struct Case {
        const char *owners;  // of the users, in the order they began to use the vertex
        const char *left;    // the users left once X is gone
    };
    const Case cases[] = {
        {"X", ""}, {"XY", "Y"}, {"YX", "Y"}, {"XYYX", "YY"}, {"YXY", "YY"}, {"XXYXY", "YY"}, {"YYYX", "YYY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.owners);
        host::Vertex *loose = host.scene.new_vertex(0, 0, 0);
        host::Object *x = host.scene.new_object(), *y = host.scene.new_object();
        std::vector<host::Surface *> expected;
        for (const char *o = c.owners; *o != '\0'; ++o) {
            host::Surface *s = host.scene.new_surface();
            host.scene.add_surface_tail(*o == 'X' ? x : y, s);
            host.scene.surface_add_corner(s, loose, 0, 0);
            if (*o == 'Y') expected.push_back(s);
        }
        host.scene.destroy_object(x);
        host.scene.reclaim_deleted();
        EXPECT_EQ(users(loose), expected);
        EXPECT_EQ(users(loose).size(), std::string(c.left).size());
        host.scene.destroy_object(y);
        host.scene.reclaim_deleted();
        EXPECT_TRUE(users(loose).empty());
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
            EXPECT_EQ(users(v), plain);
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
