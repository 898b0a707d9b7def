// Selection: whole surfaces, listed in scene order, counted only while in the scene.
#include "support/mesh_builder.h"
#include "support/host_fixture.h"

namespace zel::test {
namespace {

// Takes the current selection as a vector and frees the list itself, so tests can call it
// repeatedly without tracking cells. The surface pointers stay usable because they belong to the
// objects, not to the list. With nothing selected the list is null and the vector is empty.
std::vector<HostSurface *> selected() {
    std::vector<HostSurface *> out;
    HostList *list = ac_selection_get_whole_surfaces_all();
    for (HostList *c = list; c != nullptr; c = c->next) out.push_back(static_cast<HostSurface *>(c->data));
    list_free(&list);
    return out;
}

// The corners run around a unit square, so {0, 1, 2} and {0, 2, 3} split it into two triangles
// along the diagonal from 0 to 2.
const std::vector<Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(HostFixture, empty_selection) {
    EXPECT_NE(nothing_is_selected(), 0);
    EXPECT_EQ(ac_selection_get_whole_surfaces_all(), nullptr);
}

// Objects depth first (a, its child b, then c), surfaces in each object's list order, whatever
// order they were selected in.
TEST_F(HostFixture, selection_lists_surfaces_in_scene_order) {
    Mesh a = build_mesh(host.scene, square, {{0, 1, 2}, {0, 2, 3}}, 0, host.scene.world());
    // The last argument is the parent: b hangs below a, which places its surfaces between those of
    // a and c.
    Mesh b = build_mesh(host.scene, square, {{0, 1, 2}, {0, 2, 3}}, 0, a.object);
    Mesh c = build_mesh(host.scene, square, {{0, 1, 2, 3}}, 0, host.scene.world());
    host.scene.select_surface(c.surfaces[0], true);
    host.scene.select_surface(b.surfaces[1], true);
    host.scene.select_surface(a.surfaces[1], true);
    host.scene.select_surface(b.surfaces[0], true);
    EXPECT_EQ(nothing_is_selected(), 0);
    // Selected as c0, b1, a1, b0, the surfaces come back as a1, b0, b1, c0. The first surface of a
    // was never selected and is left out.
    EXPECT_EQ(selected(), (std::vector<HostSurface *>{&a.surfaces[1]->rec, &b.surfaces[0]->rec,
                                                      &b.surfaces[1]->rec, &c.surfaces[0]->rec}));
    host.scene.select_surface(b.surfaces[0], false);
    EXPECT_EQ(selected().size(), 3u);
    host.scene.select_none();
    EXPECT_NE(nothing_is_selected(), 0);
}

TEST_F(HostFixture, select_all_takes_polygons_not_lines) {
    Mesh m = build_mesh(host.scene, square, {{0, 1, 2}, {0, 1}, {1, 2, 3}}, 0, host.scene.world());
    // The type decides, so the middle surface is marked as a line before everything is selected.
    // Only surfaces 0 and 2 are expected.
    host.scene.set_surface_type(m.surfaces[1], host::surface_line);
    host.scene.select_all_polygons();
    EXPECT_EQ(selected(), (std::vector<HostSurface *>{&m.surfaces[0]->rec, &m.surfaces[2]->rec}));
}

// Selecting a also selects its child b, with the parent's surface listed first. The sibling c
// stays unselected.
TEST_F(HostFixture, select_object_takes_its_subtree) {
    Mesh a = build_mesh(host.scene, square, {{0, 1, 2}}, 0, host.scene.world());
    Mesh b = build_mesh(host.scene, square, {{0, 1, 2}}, 0, a.object);
    Mesh c = build_mesh(host.scene, square, {{0, 1, 2}}, 0, host.scene.world());
    host.scene.select_object(a.object);
    EXPECT_EQ(selected(), (std::vector<HostSurface *>{&a.surfaces[0]->rec, &b.surfaces[0]->rec}));
}

TEST_F(HostFixture, surfaces_out_of_the_scene_are_not_selected) {
    // Built without a parent, the mesh starts outside the scene; the undoable add below brings it
    // in.
    Mesh m = build_mesh(host.scene, square, {{0, 1, 2}}, 0);
    add_undoable_world_add_object("zel", m.object->handle());
    host.scene.select_surface(m.surfaces[0], true);
    EXPECT_EQ(nothing_is_selected(), 0);
    // Undo takes the object out of the scene but does not clear the surface's selection. It merely
    // stops counting, and after the redo the surface is selected again without a new select call.
    // Deleting the object ends this for good.
    host.scene.undo();
    EXPECT_NE(nothing_is_selected(), 0);
    EXPECT_TRUE(selected().empty());
    host.scene.redo();
    EXPECT_EQ(selected().size(), 1u);
    object_delete(m.object->handle());
    EXPECT_NE(nothing_is_selected(), 0);
}

}  // namespace
}  // namespace zel::test
