// The topology through the host functions: object_calc_normals_force and
// surface_get_triangulations.
#include "support/mesh_builder.h"
#include "support/host_fixture.h"
#include "support/scene_checks.h"
#include "topology/normals.h"
#include "topology/triangulate.h"

namespace zel::test {
namespace {

// Builds small flat meshes in the fixture's scene and checks, through the records the host calls
// share with it, that a forced normal calculation reaches the surface and that triangles come out
// as a list the caller must free.
TEST_F(HostFixture, object_calc_normals_force_acts_on_known_objects_only) {
    Mesh m = build_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    object_calc_normals_force(m.object->handle());
    expect_near(m.surfaces[0]->rec.normal, 0, 0, 1);
    // Nothing is asserted for this call or the one below: the test passes if both return without
    // crashing.
    object_calc_normals_force(nullptr);
    int not_an_object = 0;
    object_calc_normals_force(reinterpret_cast<HostObject *>(&not_an_object));  // ignored
}

TEST_F(HostFixture, surface_get_triangulations_hands_out_cells_of_cached_triangles) {
    Mesh m = build_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    host::compute_normals(*m.object);
    // The count covers the whole scene, so the checks compare against this baseline; a quad fans
    // into 4 - 2 = 2 triangles, hence two more cells.
    size_t cells_before = host.scene.live_list_cells();
    HostList *list = surface_get_triangulations(&m.surfaces[0]->rec);
    ASSERT_EQ(list_count(list), 2);
    EXPECT_EQ(host.scene.live_list_cells(), cells_before + 2);
    HostTriangle *t = static_cast<HostTriangle *>(list->data);
    // The cell points at the cached triangle's own record, not a copy, so it is only good while
    // that cache entry stands.
    EXPECT_EQ(t, &host.scene.triangles_of(*m.surfaces[0])->triangles[0].rec);
    EXPECT_EQ(t->corner_count, 3);
    EXPECT_FLOAT_EQ(t->normal.z, 1.0f);
    // Takes the list's address so that it can also null the caller's pointer; the cell count must
    // then fall back to the baseline.
    list_free(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(host.scene.live_list_cells(), cells_before);
}

}  // namespace
}  // namespace zel::test
