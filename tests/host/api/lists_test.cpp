// Lists handed out by the host: who owns which cells, and that every cell comes back.
#include "support/mesh_builder.h"
#include "support/host_fixture.h"

namespace zel::test {
namespace {

// Copies the data pointers of a list into a vector in list order, so that a test can compare
// contents, order and repeats in one step. It only walks the cells: the list still belongs to the
// caller, who frees it before comparing the live cell count with start.
std::vector<void *> items(HostList *list) {
    std::vector<void *> out;
    for (; list != nullptr; list = list->next) out.push_back(list->data);
    return out;
}

// Two triangles sharing the edge 1-2, plus a third on vertex 2 only.
class ListsTest : public HostFixture {
protected:
    // The cell count is taken after the mesh is built, so cells that already exist by then belong
    // to the baseline. Tests therefore compare with start, not with zero.
    void SetUp() override {
        // By vertex, the surfaces are: 0 in surface 0; 1 in surfaces 0 and 1; 2 in all three; 3 in
        // surfaces 1 and 2; 4 in surface 2. The expected lists below follow from this.
        mesh = build_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}},
                          {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}, 0, host.scene.world());
        start = host.scene.live_list_cells();
    }
    // Each call makes a new list with one cell per surface on the vertex, and the caller has to
    // free it or hand it to an append.
    HostList *surfaces_of(int vertex) {
        return surfaces_of_object_vertex(mesh.object->handle(), &mesh.vertices[size_t(vertex)]->rec);
    }
    void *surface(int i) { return &mesh.surfaces[size_t(i)]->rec; }
    Mesh mesh;
    size_t start = 0;
};

TEST_F(ListsTest, list_free_returns_every_cell_and_clears_the_variable) {
    HostList *list = surfaces_of(2);
    EXPECT_EQ(list_count(list), 3);
    EXPECT_EQ(host.scene.live_list_cells(), start + 3);
    list_free(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(host.scene.live_list_cells(), start);
    list_free(&list);    // freeing the empty list is fine
    list_free(nullptr);  // and so is no list at all
    EXPECT_EQ(list_count(nullptr), 0);
}

// One cell for vertex 0 and two for vertex 1 give three. A plain append does not filter, so
// surface 0 appears twice. The second list's cells now belong to the first, and one list_free
// returns them all.
TEST_F(ListsTest, append_links_all_cells_of_the_second_list) {
    HostList *list = surfaces_of(0);
    list_append_list(&list, surfaces_of(1));
    EXPECT_EQ(items(list), (std::vector<void *>{surface(0), surface(0), surface(1)}));
    list_append_list(&list, list);  // itself: refused rather than looped
    EXPECT_EQ(list_count(list), 3);
    list_free(&list);
    EXPECT_EQ(host.scene.live_list_cells(), start);
}

// The duplicate search builds its neighbour list this way and frees only that list.
TEST_F(ListsTest, append_unique_keeps_new_items_and_frees_the_rest) {
    // Starting from an empty list, vertex 1 brings surfaces 0 and 1, vertex 2 adds only surface 2,
    // and vertex 3 adds nothing. Of the 2 + 3 + 2 = 7 cells made, three stay in the list and the
    // unique appends free the other four.
    HostList *list = nullptr;
    list_append_list(&list, surfaces_of(1));
    list_append_list_unique(&list, surfaces_of(2));
    list_append_list_unique(&list, surfaces_of(3));
    EXPECT_EQ(items(list), (std::vector<void *>{surface(0), surface(1), surface(2)}));
    EXPECT_EQ(host.scene.live_list_cells(), start + 3);
    list_free(&list);
    EXPECT_EQ(host.scene.live_list_cells(), start);
}

// Both cells of the second list hold surface 0, and neither is in the target at the start. Only
// one may survive, so each item has to be compared with those just added too.
TEST_F(ListsTest, append_unique_drops_repeats_within_the_second_list) {
    HostList *list = nullptr;
    HostList *more = surfaces_of(0);
    list_append_list(&more, surfaces_of(0));
    list_append_list_unique(&list, more);
    EXPECT_EQ(items(list), (std::vector<void *>{surface(0)}));
    list_free(&list);
    EXPECT_EQ(host.scene.live_list_cells(), start);
}

TEST_F(ListsTest, selection_and_triangulation_lists_are_freed_by_their_taker) {
    host.scene.select_all_polygons();
    HostList *selected = ac_selection_get_whole_surfaces_all();
    EXPECT_EQ(list_count(selected), 3);
    // The selection list and each triangulation list are separate allocations. The inner one is
    // freed on every pass, the outer one only after the loop, because the loop still reads
    // c->next. A triangle yields a single triangulation cell.
    for (HostList *c = selected; c != nullptr; c = c->next) {
        HostList *triangles = surface_get_triangulations(static_cast<HostSurface *>(c->data));
        EXPECT_EQ(list_count(triangles), 1);
        list_free(&triangles);
    }
    list_free(&selected);
    EXPECT_EQ(host.scene.live_list_cells(), start);
}

// A vertex looked up through an object that does not own it, or with either argument null, gives a
// null list and allocates no cell, so there is nothing to free.
TEST_F(ListsTest, surfaces_of_a_vertex_are_empty_for_another_object) {
    HostObject *other = ac_new_object();
    EXPECT_EQ(surfaces_of_object_vertex(other, &mesh.vertices[0]->rec), nullptr);
    EXPECT_EQ(surfaces_of_object_vertex(nullptr, &mesh.vertices[0]->rec), nullptr);
    EXPECT_EQ(surfaces_of_object_vertex(mesh.object->handle(), nullptr), nullptr);
    EXPECT_EQ(object_of_vertex(&mesh.vertices[0]->rec), mesh.object->handle());
    EXPECT_EQ(host.scene.live_list_cells(), start);
}

}  // namespace
}  // namespace zel::test
