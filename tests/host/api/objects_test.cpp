// The object tree through the host functions: the live-object registry, deletion, undo and
// redo with named steps, and what each frees.
#include "support/mesh_builder.h"
#include "support/host_fixture.h"

namespace zel::test {
namespace {

// Builds an object of line strands with four vertices each: strand i lies at x = i and its corners
// run along z from 0 to 3. Each strand thus costs 4 vertices, 1 surface and 4 corners, which is
// where the live counts in the tests come from. The object is returned outside the scene; the
// caller attaches it, directly or as an undoable step.
HostObject *line_object(int strands) {
    HostObject *o = ac_new_object();
    for (int i = 0; i < strands; ++i) {
        HostSurface *s = new_surface();
        s->line_mark = 1;
        // Surface and vertices join the object before a corner links them, since
        // surface_add_vertex refuses a vertex that belongs to a different object than the surface.
        object_add_surface_head(o, s);
        for (int k = 0; k < 4; ++k) {
            HostVertex *v = new_vertex_set(float(i), 0, float(k));
            object_add_vertex_head(o, v);
            surface_add_vertex(s, v, 0, 0);
        }
        surface_set_type(s, HOST_SURFACE_TYPE_LINE);
    }
    object_calc_normals_force(o);
    return o;
}

// Follows one handle through its states: created, attached and deleted. Only the attached state
// counts as existing, and the world counts as well.
TEST_F(HostFixture, object_exists_only_while_in_the_scene) {
    HostObject *o = line_object(2);
    EXPECT_EQ(object_exists(o), 0) << "a new object is not in the scene yet";
    object_add_child(ac_get_world(), o);
    EXPECT_NE(object_exists(o), 0);
    EXPECT_NE(object_exists(ac_get_world()), 0);
    object_delete(o);
    EXPECT_EQ(object_exists(o), 0);
    object_delete(o);  // a stale handle: checked against the registry, never dereferenced
    EXPECT_EQ(object_exists(nullptr), 0);
    object_delete(nullptr);
}

// A plug-in keeps the handle of a preview that the user may delete; the next run asks
// object_exists about it and deletes it when present. A new object that took the deleted one's
// address would be deleted in its place, so no address is ever handed out twice.
TEST_F(HostFixture, a_deleted_object_handle_never_names_a_new_object) {
    // One deleted object has surfaces and vertices, the other has none, so the loop below checks
    // new handles against both kinds.
    HostObject *preview = line_object(3);
    object_add_child(ac_get_world(), preview);
    object_delete(preview);
    HostObject *empty = ac_new_object();
    object_add_child(ac_get_world(), empty);
    object_delete(empty);
    // Reclaiming first really releases what was deleted. Without it the addresses could differ
    // merely because the old objects still occupied their memory.
    host.scene.reclaim_deleted();
    for (int i = 0; i < 200; ++i) {
        HostObject *o = i % 2 == 0 ? line_object(1) : ac_new_object();
        object_add_child(ac_get_world(), o);
        ASSERT_NE(o, preview);
        ASSERT_NE(o, empty);
    }
    EXPECT_EQ(object_exists(preview), 0);
    EXPECT_EQ(object_exists(empty), 0);
}

TEST_F(HostFixture, deleting_frees_everything_the_object_owns) {
    size_t world_count = host.scene.object_count();
    HostObject *parent = line_object(3);
    HostObject *child = line_object(2);
    object_add_child(parent, child);
    object_add_child(ac_get_world(), parent);
    // Parent and child have 3 + 2 = 5 strands together, hence 5 surfaces and 5 * 4 = 20 vertices
    // and corners.
    EXPECT_EQ(host.scene.live_vertices(), 20u);
    EXPECT_EQ(host.scene.live_surfaces(), 5u);
    EXPECT_EQ(host.scene.live_corners(), 20u);
    object_delete(parent);
    EXPECT_EQ(object_exists(child), 0) << "children go with their parent";
    // Deletion only unlinks the items, so the live counts are compared with zero after the
    // reclaim.
    host.scene.reclaim_deleted();
    EXPECT_EQ(host.scene.live_vertices(), 0u);
    EXPECT_EQ(host.scene.live_surfaces(), 0u);
    EXPECT_EQ(host.scene.live_corners(), 0u);
    EXPECT_EQ(host.scene.object_count(), world_count);
}

// The world is the root: deleting it has no effect, and attaching it below another object leaves
// its parent null.
TEST_F(HostFixture, world_cannot_be_deleted_or_made_a_child) {
    HostObject *o = ac_new_object();
    object_delete(ac_get_world());
    EXPECT_NE(object_exists(ac_get_world()), 0);
    object_add_child(o, ac_get_world());
    EXPECT_EQ(host.scene.world()->parent, nullptr);
}

// The refused call must leave the tree as it was: a stays under the world, and b is still
// reachable through a.
TEST_F(HostFixture, attaching_refuses_cycles) {
    HostObject *a = ac_new_object();
    HostObject *b = ac_new_object();
    object_add_child(ac_get_world(), a);
    object_add_child(a, b);
    object_add_child(b, a);  // would put a below itself
    EXPECT_EQ(host::Object::from(a)->parent, host.scene.world());
    EXPECT_NE(object_exists(b), 0);
}

TEST_F(HostFixture, undo_and_redo_named_steps) {
    HostObject *first = line_object(1);
    HostObject *second = line_object(1);
    // Adding through an undoable step puts the object into the scene at once and records the step
    // under the given name, oldest first.
    add_undoable_world_add_object("zel", first);
    add_undoable_world_add_object("grow", second);
    ASSERT_EQ(host.scene.undo_steps().size(), 2u);
    EXPECT_EQ(host.scene.undo_steps()[0].name, "zel");
    EXPECT_EQ(host.scene.undo_steps()[1].name, "grow");
    EXPECT_NE(object_exists(first), 0);

    EXPECT_TRUE(host.scene.undo());
    EXPECT_EQ(object_exists(second), 0) << "undo takes the object out of the scene";
    EXPECT_TRUE(host.scene.is_known(host::Object::from(second))) << "and keeps it for redo";
    ASSERT_EQ(host.scene.redo_steps().size(), 1u);
    EXPECT_EQ(host.scene.redo_steps()[0].name, "grow");

    EXPECT_TRUE(host.scene.redo());
    EXPECT_NE(object_exists(second), 0);
    EXPECT_EQ(host::Object::from(second)->parent, host.scene.world());

    // Two undos empty the history and the third reports false. Redo then runs in the opposite
    // order to undo, so the first object returns while the second still waits.
    EXPECT_TRUE(host.scene.undo());
    EXPECT_TRUE(host.scene.undo());
    EXPECT_FALSE(host.scene.undo());
    EXPECT_EQ(object_exists(first), 0);
    EXPECT_TRUE(host.scene.redo());
    EXPECT_NE(object_exists(first), 0);
    EXPECT_EQ(object_exists(second), 0);
}

// After the undo, only the redo history holds the first object. Recording a new step discards that
// history and the object with it: its 8 vertices go, and the 4 of the new strand stay.
TEST_F(HostFixture, a_new_step_frees_objects_only_redo_held) {
    HostObject *undone = line_object(2);
    add_undoable_world_add_object("zel", undone);
    host.scene.undo();
    HostObject *next = line_object(1);
    add_undoable_world_add_object("zel", next);
    EXPECT_TRUE(host.scene.redo_steps().empty());
    EXPECT_FALSE(host.scene.is_known(host::Object::from(undone)));
    host.scene.reclaim_deleted();
    EXPECT_EQ(host.scene.live_vertices(), 4u) << "only the new object's vertices remain";
}

// One object sits in the undo history and the other in the redo history, so both have to drop the
// steps of a deleted object. Otherwise a later undo or redo would work on an object that is gone.
TEST_F(HostFixture, deleting_an_object_forgets_its_steps) {
    HostObject *a = line_object(1);
    HostObject *b = line_object(1);
    add_undoable_world_add_object("a", a);
    add_undoable_world_add_object("b", b);
    host.scene.undo();  // b waits for redo
    object_delete(b);   // deleted while only the redo history held it
    object_delete(a);
    EXPECT_TRUE(host.scene.undo_steps().empty());
    EXPECT_TRUE(host.scene.redo_steps().empty());
    EXPECT_FALSE(host.scene.undo());
    EXPECT_FALSE(host.scene.redo());
    host.scene.reclaim_deleted();
    EXPECT_EQ(host.scene.live_vertices(), 0u);
}

// A deleted preview gives its items to the next one: building an object as big as the deleted
// one empties the graveyard, and the pools then hold exactly the new object's items.
TEST_F(HostFixture, deleted_items_are_reused_by_the_next_object) {
    HostObject *first = line_object(1000);
    object_add_child(ac_get_world(), first);
    object_delete(first);
    EXPECT_TRUE(host.scene.has_deleted_items()) << "deleting only unlinks";
    HostObject *second = line_object(1000);
    EXPECT_FALSE(host.scene.has_deleted_items());
    // 1000 strands make 4000 vertices, 1000 surfaces and 4000 corners. Totals of one object, not
    // two, show that the deleted items are no longer counted.
    EXPECT_EQ(host.scene.live_vertices(), 4000u);
    EXPECT_EQ(host.scene.live_surfaces(), 1000u);
    EXPECT_EQ(host.scene.live_corners(), 4000u);
    EXPECT_EQ(host::Object::from(second)->vertices.size(), 4000u);
}

// Once the object has a place in the scene, neither a second undoable add nor a plain attach
// changes anything: there is one step and one child.
TEST_F(HostFixture, an_object_is_added_once) {
    HostObject *o = line_object(1);
    add_undoable_world_add_object("zel", o);
    add_undoable_world_add_object("zel", o);  // already in the scene: no second step
    object_add_child(ac_get_world(), o);
    EXPECT_EQ(host.scene.undo_steps().size(), 1u);
    EXPECT_EQ(host.scene.world()->children.size(), 1u);
}

// The first object to take a vertex keeps it. The later add to b is ignored, so b's vertex list
// stays empty.
TEST_F(HostFixture, items_join_one_object_only) {
    HostObject *a = ac_new_object();
    HostObject *b = ac_new_object();
    HostVertex *v = new_vertex_set(1, 2, 3);
    HostSurface *s = new_surface();
    object_add_vertex_head(a, v);
    object_add_vertex_head(b, v);
    object_add_surface_head(b, s);
    EXPECT_EQ(object_of_vertex(v), a);
    EXPECT_EQ(host::Object::from(b)->vertices.size(), 0u);
    surface_add_vertex(s, v, 0, 0);  // a's vertex in b's surface would dangle when a goes
    EXPECT_EQ(s->corner_count, 0);
}

// The item added last stands first, so an object's vertex and surface lists run in reverse order
// of the calls. Corners differ: surface_add_vertex appends them.
TEST_F(HostFixture, head_calls_prepend) {
    HostObject *o = ac_new_object();
    HostVertex *v1 = new_vertex_set(1, 0, 0);
    HostVertex *v2 = new_vertex_set(2, 0, 0);
    object_add_vertex_head(o, v1);
    object_add_vertex_head(o, v2);
    HostSurface *s1 = new_surface();
    HostSurface *s2 = new_surface();
    object_add_surface_head(o, s1);
    object_add_surface_head(o, s2);
    host::Object *obj = host::Object::from(o);
    EXPECT_EQ(&obj->vertices[0]->rec, v2);
    EXPECT_EQ(&obj->vertices[1]->rec, v1);
    EXPECT_EQ(&obj->surfaces[0]->rec, s2);
    EXPECT_EQ(&obj->surfaces[1]->rec, s1);
}

TEST_F(HostFixture, surfaces_keep_corner_order_count_and_type) {
    HostObject *o = line_object(1);
    host::Surface *s = host::Object::from(o)->surfaces[0];
    EXPECT_EQ(s->rec.corner_count, 4);
    EXPECT_EQ(s->rec.line_mark, 1);
    EXPECT_EQ(s->type(), uint32_t(host::surface_line));
    // z counts up in step with the cells, matching the z of 0, 1, 2 and 3 that line_object gave
    // its vertices in the order it added them.
    float z = 0;
    for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next, z += 1)
        EXPECT_EQ(static_cast<HostCorner *>(cell->data)->vertex->position.z, z);
}

// The count in the record is held at 65535 instead of wrapping, which would turn 70000 into 4464.
// The host's own corner_total keeps the full number. Using one vertex for all corners is allowed
// and keeps the test small.
TEST_F(HostFixture, corner_count_stops_at_its_16_bit_limit) {
    HostObject *o = ac_new_object();
    HostSurface *s = new_surface();
    object_add_surface_head(o, s);
    HostVertex *v = new_vertex_set(0, 0, 0);
    object_add_vertex_head(o, v);
    for (int i = 0; i < 70000; ++i) surface_add_vertex(s, v, 0, 0);
    EXPECT_EQ(s->corner_count, 0xFFFF);
    EXPECT_EQ(host::surface_of(s)->corner_total, 70000u);
}

// The caller's buffer is changed after the call, so the stored text can only match if it was
// copied. Null leaves no value at all, which is distinct from an empty text.
TEST_F(HostFixture, userdata_is_a_copy_and_null_clears_it) {
    HostObject *o = ac_new_object();
    char text[] = "zel settings";
    object_set_userdata(o, text);
    text[0] = 'X';
    EXPECT_EQ(host::Object::from(o)->data, std::optional<std::string>("zel settings"));
    object_set_userdata(o, nullptr);
    EXPECT_FALSE(host::Object::from(o)->data.has_value());
}

// This is a plain TEST without the fixture, so no host is current, and the first assertion makes
// sure of that. Functions that return a pointer give null, nothing_is_selected answers yes, and
// the calls without a result simply have to return.
TEST(HostFunctions, do_nothing_without_a_host) {
    ASSERT_EQ(host::current_host(), nullptr);
    EXPECT_EQ(ac_new_object(), nullptr);
    EXPECT_EQ(new_surface(), nullptr);
    EXPECT_EQ(new_vertex_set(0, 0, 0), nullptr);
    EXPECT_EQ(ac_get_world(), nullptr);
    EXPECT_EQ(ac_selection_get_whole_surfaces_all(), nullptr);
    EXPECT_NE(nothing_is_selected(), 0);
    EXPECT_EQ(object_exists(nullptr), 0);
    windows_message_dialog("nobody hears %s", "this");
    tcl_command("set x 1");
    redraw_all();
    display_status();
}

}  // namespace
}  // namespace zel::test
