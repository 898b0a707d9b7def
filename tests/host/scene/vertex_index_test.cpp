// The vertex-to-surfaces index: each surface once per vertex, in the order surfaces began to
// use it, kept up to date as corners are added.
#include "support/mesh_builder.h"
#include "support/scene_checks.h"
#include "support/scene_fixture.h"

#include <algorithm>
#include <random>
#include <string>

namespace zel::test {
namespace {

TEST_F(SceneFixture, index_lists_surfaces_in_the_order_they_began_to_use_the_vertex) {
    // A fan of four triangles around vertex 0, made in the order 2, 0, 3, 1 of their outer edges.
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                        {{0, 3, 4}, {0, 1, 2}, {0, 4, 1}, {0, 2, 3}});
    EXPECT_EQ(users(scene, m.vertices[0]), (std::vector<host::Surface *>{m.surfaces[0], m.surfaces[1], m.surfaces[2], m.surfaces[3]}));
    EXPECT_EQ(users(scene, m.vertices[1]), (std::vector<host::Surface *>{m.surfaces[1], m.surfaces[2]}));
    EXPECT_EQ(users(scene, m.vertices[3]), (std::vector<host::Surface *>{m.surfaces[0], m.surfaces[3]}));
}

// A vertex outside the deleted object outlives the surface that used it, however the corner
// came to be: on a surface of the object, on a surface that joined the object later, or on a
// vertex that was loose then and joined another object afterwards.
TEST_F(SceneFixture, vertices_outside_a_deleted_object_forget_its_surfaces) {
    enum class Order { corner_after_surface_joined, corner_before_surface_joined, vertex_joined_later };
    for (Order order : {Order::corner_after_surface_joined, Order::corner_before_surface_joined,
                        Order::vertex_joined_later}) {
        SCOPED_TRACE(int(order));
        host::Vertex *outside = scene.new_vertex(0, 0, 0);
        Mesh m = build_mesh(scene, {{1, 0, 0}, {0, 1, 0}}, {{0, 1}});
        host::Surface *s = m.surfaces[0];
        if (order == Order::corner_before_surface_joined) {
            s = scene.new_surface();
            scene.surface_add_corner(s, m.vertices[0], 0, 0);
            scene.surface_add_corner(s, outside, 0, 0);
            scene.add_surface_tail(m.object, s);
        } else {
            scene.surface_add_corner(s, outside, 0, 0);
        }
        if (order == Order::vertex_joined_later) scene.add_vertex_tail(scene.new_object(), outside);
        ASSERT_EQ(users(scene, outside), std::vector<host::Surface *>{s});
        scene.destroy_object(m.object);
        scene.reclaim_deleted();
        EXPECT_TRUE(users(scene, outside).empty());
        EXPECT_TRUE(outside->users.empty());
    }
}

// A loose vertex used by surfaces of two objects X and Y, in the order the pattern gives. When
// X is deleted its surfaces leave the index and the others keep their order: the first user
// hands its place to the next, and the newest of the later ones can go as well as any other.
TEST_F(SceneFixture, loose_vertices_keep_the_order_of_the_surfaces_that_remain) {
    struct Case {
        const char *owners;  // of the users, in the order they began to use the vertex
        const char *left;    // the users left once X is gone
    };
    const Case cases[] = {
        {"X", ""}, {"XY", "Y"}, {"YX", "Y"}, {"XYYX", "YY"}, {"YXY", "YY"}, {"XXYXY", "YY"}, {"YYYX", "YYY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.owners);
        host::Vertex *loose = scene.new_vertex(0, 0, 0);
        host::Object *x = scene.new_object(), *y = scene.new_object();
        std::vector<host::Surface *> expected;
        for (const char *o = c.owners; *o != '\0'; ++o) {
            host::Surface *s = scene.new_surface();
            scene.add_surface_tail(*o == 'X' ? x : y, s);
            scene.surface_add_corner(s, loose, 0, 0);
            if (*o == 'Y') expected.push_back(s);
        }
        scene.destroy_object(x);
        scene.reclaim_deleted();
        EXPECT_EQ(users(scene, loose), expected);
        EXPECT_EQ(users(scene, loose).size(), std::string(c.left).size());
        scene.destroy_object(y);
        scene.reclaim_deleted();
        EXPECT_TRUE(users(scene, loose).empty());
    }
}


}  // namespace
}  // namespace zel::test
