// A surface's record keeps no end of its corner list and names its owner by id, with the
// selection a bit beside it: corner lists under appends in any order, and what a surface made
// where a deleted one was starts with.
#include "support/mesh_builder.h"
#include "support/scene_checks.h"
#include "support/scene_fixture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zel::test {
namespace {

// The vertices of a surface's corners, in list order, with the list's count checked.
std::vector<host::Vertex *> corner_vertices(const host::Surface &s) {
    std::vector<host::Vertex *> out;
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next)
        out.push_back(host::vertex_of(static_cast<HostCorner *>(cell->data)->vertex));
    EXPECT_EQ(out.size(), s.corner_total);
    return out;
}

struct AppendCase {
    const char *name;
    std::vector<std::pair<int, int>> appends;  // (surface, vertex), in order
};

const AppendCase append_cases[] = {
    {"each surface whole, newest last", {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}}},
    {"two surfaces in turn", {{0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2}, {1, 3}}},
    {"back to the first after others", {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {0, 3}, {0, 2}}},
    {"a vertex twice in a surface, between others", {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    {"one corner each, then the first again", {{2, 3}, {1, 2}, {0, 1}, {2, 0}}},
};

// The lists and the vertex users against the plain reading of the appends: each surface's
// corners in the order given, each vertex's surfaces once, in the order they began to use it.
TEST_F(SceneFixture, corner_appends_in_any_order_across_surfaces_give_each_its_list) {
    for (const AppendCase &c : append_cases) {
        SCOPED_TRACE(c.name);
        Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {});
        std::vector<host::Surface *> surfaces;
        for (int i = 0; i < 3; ++i) {
            surfaces.push_back(scene.new_surface());
            scene.add_surface_tail(m.object, surfaces.back());
        }
        std::vector<std::vector<host::Vertex *>> lists(3);
        std::vector<std::vector<host::Surface *>> users_of_vertex(4);
        for (auto [s, v] : c.appends) {
            ASSERT_TRUE(scene.surface_add_corner(surfaces[size_t(s)], m.vertices[size_t(v)], 0, 0));
            lists[size_t(s)].push_back(m.vertices[size_t(v)]);
            std::vector<host::Surface *> &u = users_of_vertex[size_t(v)];
            if (std::find(u.begin(), u.end(), surfaces[size_t(s)]) == u.end()) u.push_back(surfaces[size_t(s)]);
        }
        for (size_t s = 0; s < 3; ++s) EXPECT_EQ(corner_vertices(*surfaces[s]), lists[s]) << "surface " << s;
        for (size_t v = 0; v < 4; ++v) EXPECT_EQ(users(scene, m.vertices[v]), users_of_vertex[v]) << "vertex " << v;
    }
}

// A block's surfaces, and the surface appended to just before the block, take more corners at
// their ends.
TEST_F(SceneFixture, surfaces_of_a_block_and_before_it_take_corners_at_their_ends) {
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}}, {{0, 1}});
    host::Surface *before = m.surfaces[0];
    const HostPoint3 positions[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}};
    const HostBlockCorner corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    host::ItemBlock block;
    block.positions = positions;
    block.vertices = 3;
    block.corners = corners;
    block.surfaces = 2;
    block.corners_per_surface = 2;
    block.flags = host::surface_line;
    scene.add_block_head(m.object, block, 1);
    host::Surface *first = m.object->surfaces[1], *second = m.object->surfaces[0];  // newest first
    host::Vertex *v0 = m.object->vertices[2], *v1 = m.object->vertices[1], *v2 = m.object->vertices[0];

    ASSERT_TRUE(scene.surface_add_corner(first, v2, 0, 0));
    ASSERT_TRUE(scene.surface_add_corner(before, v0, 0, 0));
    ASSERT_TRUE(scene.surface_add_corner(second, v0, 0, 0));
    ASSERT_TRUE(scene.surface_add_corner(first, v0, 0, 0));
    EXPECT_EQ(corner_vertices(*before), (std::vector<host::Vertex *>{m.vertices[0], m.vertices[1], v0}));
    EXPECT_EQ(corner_vertices(*first), (std::vector<host::Vertex *>{v0, v1, v2, v0}));
    EXPECT_EQ(corner_vertices(*second), (std::vector<host::Vertex *>{v1, v2, v0}));
    EXPECT_EQ(users(scene, v0), (std::vector<host::Surface *>{first, before, second}));
}

// Deleted surfaces give their slots to the next ones, which must start with no corners, no
// selection and their own owner, whether the deleted surface was the last appended to or not.
TEST_F(SceneFixture, a_surface_made_where_a_deleted_one_was_starts_afresh) {
    const std::vector<Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Mesh old = build_mesh(scene, square, {{0, 1, 2}, {0, 2, 3}}, 0, scene.world());
    scene.select_object(old.object);
    ASSERT_FALSE(scene.nothing_selected());
    scene.destroy_object(old.object);
    EXPECT_TRUE(scene.nothing_selected());
    scene.reclaim_deleted();

    Mesh next = build_mesh(scene, square, {{3, 2, 1}, {0, 1}}, 0, scene.world());
    host::Surface *empty = scene.new_surface();
    scene.add_surface_tail(next.object, empty);
    for (host::Surface *s : {next.surfaces[0], next.surfaces[1], empty}) {
        EXPECT_FALSE(s->selected);
        EXPECT_EQ(scene.owner_of(*s), next.object);
    }
    EXPECT_EQ(corner_vertices(*next.surfaces[0]),
              (std::vector<host::Vertex *>{next.vertices[3], next.vertices[2], next.vertices[1]}));
    EXPECT_EQ(corner_vertices(*next.surfaces[1]), (std::vector<host::Vertex *>{next.vertices[0], next.vertices[1]}));
    EXPECT_TRUE(corner_vertices(*empty).empty());
    EXPECT_TRUE(scene.selected_surfaces().empty());
    scene.select_surface(empty, true);
    EXPECT_EQ(scene.selected_surfaces(), std::vector<host::Surface *>{empty});
}

// Undo takes the object out of the scene with its selected surfaces, and redo brings both back;
// the surfaces keep naming their object throughout.
TEST_F(SceneFixture, undo_and_redo_keep_a_surfaces_owner_and_selection) {
    Mesh a = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 0}});
    Mesh b = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
    scene.add_undoable_object("a", a.object);
    scene.add_undoable_object("b", b.object);
    scene.select_surface(a.surfaces[1], true);
    scene.select_surface(b.surfaces[0], true);
    ASSERT_TRUE(scene.undo());
    EXPECT_EQ(scene.selected_surfaces(), std::vector<host::Surface *>{a.surfaces[1]});
    EXPECT_TRUE(b.surfaces[0]->selected) << "kept for redo";
    ASSERT_TRUE(scene.undo());
    EXPECT_TRUE(scene.nothing_selected());
    ASSERT_TRUE(scene.redo());
    ASSERT_TRUE(scene.redo());
    EXPECT_EQ(scene.selected_surfaces(), (std::vector<host::Surface *>{a.surfaces[1], b.surfaces[0]}));
    for (const Mesh *m : {&a, &b})
        for (host::Surface *s : m->surfaces) EXPECT_EQ(scene.owner_of(*s), m->object);
}

}  // namespace
}  // namespace zel::test
