// The surface scan: ray axis, grid snapping, roots on a known triangle, duplicates on shared
// edges, the strand limit, the selection test and determinism, through a real host scene.
#include "generate/grid_snap.h"
#include "generate/surface_scan.h"
#include "shell/generate_hair.h"

#include "plugin/plugin_scene.h"
#include "settings/hair_settings.h"
#include "support/host_fixture.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace zel {
namespace {

using test::add_mesh;
using test::strands_of;

// ---- ray axis and grid ----------------------------------------------------------------------

TEST(GridTest, ray_axis_follows_the_largest_normal_component_with_tie_breaks) {
    // Only the size of a component counts, not its sign: (0, -2, 1) gives y. In a tie x wins over
    // y and z, and y wins over z. A zero normal is a tie of all three and gives x.
    struct Case { Vector3 normal; RayAxis axis; };
    const Case cases[] = {
        {{1, 1, 1}, RayAxis::x},  {{0, 1, 1}, RayAxis::y},   {{1, 0, 1}, RayAxis::x},
        {{0, 0, 1}, RayAxis::z},  {{0, -2, 1}, RayAxis::y},  {{-1, 0.5f, 3}, RayAxis::z},
        {{1, 2, 2}, RayAxis::y},  {{-3, 2, 1}, RayAxis::x},  {{0, 0, 0}, RayAxis::x},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ray_axis_for(c.normal), c.axis)
            << c.normal.x << ", " << c.normal.y << ", " << c.normal.z;
}

TEST(GridTest, triangle_from_point_two_to_point_eight_casts_no_ray_inside) {
    // One strand per unit: both bounds snap to 0 and 1 and both counts are 2.
    const Vector3 corners[3] = {{0.2f, 0.2f, 5}, {0.8f, 0.2f, 5}, {0.2f, 0.8f, 5}};
    // The four grid points are (0, 0), (0, 1), (1, 0) and (1, 1), all outside the triangle, so a
    // small triangle can have a valid grid and still get no strand.
    TriangleGrid grid;
    ASSERT_TRUE(plan_triangle_grid(corners, {0, 0, 1}, 1.0f, grid));
    EXPECT_EQ(grid.axis, RayAxis::z);
    EXPECT_EQ(grid.row_axis, 0);
    EXPECT_EQ(grid.column_axis, 1);
    EXPECT_TRUE(test::same_values(grid.direction, {0, 0, 1}));
    // The rays start one unit behind the triangle's plane at z = 5, against their direction.
    EXPECT_EQ(grid.origin.z, 4.0f);
    EXPECT_EQ(grid.spacing, 1.0f);
    EXPECT_EQ(grid.low_row, 0.0f);
    EXPECT_EQ(grid.high_row, 1.0f);
    EXPECT_EQ(grid.low_column, 0.0f);
    EXPECT_EQ(grid.high_column, 1.0f);
    // The counts include both end lines: (1 - 0) / 1 + 1 = 2.
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.columns, 2);
}

TEST(GridTest, snapping_always_steps_past_the_bound) {
    // Both results lie strictly outside the bound. Grid lines are counted from whole numbers near
    // it, not in multiples of the spacing from zero: with spacing 2 the bound 3 gives 1 and 5, not
    // 2 and 4.
    struct Case { float bound, spacing, low, high; };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, 2.0f},      // on a whole number: one spacing beyond it
        {0.5f, 0.25f, 0.25f, 0.75f},   // on a grid line that is not whole
        {0.6f, 0.25f, 0.5f, 0.75f},
        {-0.6f, 0.25f, -0.75f, -0.5f},
        {0.0f, 0.1f, store(-0.1), store(0.1)},
        {3.0f, 2.0f, 1.0f, 5.0f},      // spacing wider than the unit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bound);
        float low = 0, high = 0;
        // The results are compared exactly, so the expected 0.1 goes through store to get the same
        // float rounding as the snapped value.
        ASSERT_TRUE(snap_low_bound(c.bound, c.spacing, low));
        ASSERT_TRUE(snap_high_bound(c.bound, c.spacing, high));
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

TEST(GridTest, bounds_that_cannot_be_snapped_give_no_grid) {
    // Infinite, not a number, or so large that adding the spacing changes nothing: the loops
    // would never end.
    const float bounds[] = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e20f};
    // Both functions report failure through their return value, and a caller must check it before
    // using the snapped number.
    for (float bound : bounds) {
        SCOPED_TRACE(bound);
        float snapped = 0;
        EXPECT_FALSE(snap_low_bound(bound, 0.025f, snapped));
        EXPECT_FALSE(snap_high_bound(bound, 0.025f, snapped));
    }
    // One corner out of range is enough to refuse the whole triangle, even though the other two
    // are ordinary.
    const Vector3 corners[3] = {{0, 0, 0}, {1e30f, 0, 0}, {0, 1, 0}};
    TriangleGrid grid;
    EXPECT_FALSE(plan_triangle_grid(corners, {0, 0, 1}, 40.0f, grid));
}

TEST(GridTest, counts_beyond_32_bits_give_no_grid) {
    // A spacing of 1 / 20000 over a side of 300000 needs about 6,000,000,000 rows, more than the
    // 4,294,967,295 that an unsigned 32-bit count can hold.
    const Vector3 corners[3] = {{0, 0, 0}, {3e5f, 0, 0}, {0, 1, 0}};
    TriangleGrid grid;
    EXPECT_FALSE(plan_triangle_grid(corners, {0, 0, 1}, 20000.0f, grid));
}

TEST(GridTest, spacing_has_a_floor) {
    // The spacing is one over the strands per unit. A million per unit would give 0.000001, which
    // is raised to near_zero, so that a huge density cannot bring the step down towards zero.
    EXPECT_EQ(grid_spacing(4.0f), 0.25f);
    EXPECT_EQ(grid_spacing(1e6f), near_zero);
}

// ---- runs through a host scene ----------------------------------------------------------------

// Settings without any jitter, flat hair of one segment straight up from the surface.
void quiet(HairSettings &s, float strands_per_unit) {
    // The seed 99 is what the generator's state must still be after a run that draws nothing. The
    // limit is far above what these triangles need, so only the test about the limit meets it.
    s.strands_per_unit = strands_per_unit;
    s.random_placement = 0;
    s.random_direction = 0;
    s.random_length = 0;
    s.root_depth = 0;
    s.gravity = {0, 0, 0};
    s.segments = 1;
    s.random_seed = 99;
    s.maximum_strands = 100000;
}

using Root = std::tuple<float, float, float>;

// A multiset keeps equal roots apart, so two strands on one point count as two. Exact float keys
// work because the test that uses it has roots at multiples of 0.25, which binary floats hold
// exactly.
std::multiset<Root> roots_of(const HairSettings &s) {
    std::multiset<Root> roots;
    for (const Strand *strand : strands_of(s.strand_list))
        roots.insert({strand->root.x, strand->root.y, strand->root.z});
    return roots;
}

// Each test gets its own scene as host. Tests that loop over cases build a HostHarness per case
// instead, so objects, messages and strands of one case do not reach the next.
class ScanTest : public test::HostFixture {};

TEST_F(ScanTest, grid_on_a_known_triangle_hits_every_point_inside_and_on_the_edges) {
    // Spacing 0.25 over the unit right triangle: the 15 grid points with x + y <= 1.
    add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    HairSettings s;
    quiet(s, 4.0f);
    // The generator is passed in so that its state can be read afterwards. generate_hair seeds it
    // from s.random_seed, whatever it held before.
    Random random;
    DuplicateSearch duplicates(s);
    ASSERT_NE(generate_hair(s, true, random, duplicates), nullptr);

    std::vector<Root> expected;
    // The rows hold 5, 4, 3, 2 and 1 points, 15 in all. The comparison is by position, so it also
    // fixes the scan order, on which the pairing of random draws with strands depends.
    for (int i = 0; i <= 4; ++i)        // rows run along x
        for (int j = 0; i + j <= 4; ++j)  // columns along y
            expected.push_back({i * 0.25f, j * 0.25f, 0.0f});
    const auto strands = strands_of(s.strand_list);
    ASSERT_EQ(strands.size(), expected.size());
    for (size_t k = 0; k < strands.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Root(strands[k]->root.x, strands[k]->root.y, strands[k]->root.z), expected[k]);
        EXPECT_TRUE(test::same_values(strands[k]->root_direction, {0, 0, 1}));
        EXPECT_TRUE(test::same_values(strands[k]->points[0], strands[k]->root));
        // A strand points at the host's own surface record. The duplicate search compares this
        // pointer with the surfaces around a vertex.
        EXPECT_EQ(strands[k]->source_surface, &host.scene.world()->children[0]->surfaces[0]->rec);
    }
    EXPECT_EQ(random.state(), 99u) << "no jitter draws nothing";
}

// The unit square has 5 x 5 = 25 grid points. Each triangle alone hits 15, and the 5 on the
// diagonal are hit twice, which makes 30 when duplicates are kept.
TEST_F(ScanTest, shared_edges_give_one_strand_per_root_when_duplicates_are_removed) {
    struct Case {
        const char *name;
        bool two_objects;     // the triangles in different objects, edge coincident only
        bool one_surface;     // one quad, triangulated into two triangles sharing the diagonal
        bool remove;
        size_t strands;
    };
    // Neighbours are found through shared vertices, not through position. The two objects have
    // vertices of their own at the same places, so their edge keeps both sets of roots even with
    // removal on.
    const Case cases[] = {
        {"quad_remove", false, true, true, 25},
        {"quad_keep", false, true, false, 30},
        {"two_surfaces_remove", false, false, true, 25},
        {"two_surfaces_keep", false, false, false, 30},
        {"two_objects_are_not_neighbours", true, false, true, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::HostHarness local;
        // Four vertices; the diagonal from (0, 0) to (1, 1) is the shared edge.
        if (c.one_surface) {
            add_mesh(local.scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
        } else if (!c.two_objects) {
            add_mesh(local.scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                     {{0, 1, 2}, {0, 2, 3}});
        } else {
            add_mesh(local.scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
            add_mesh(local.scene, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}});
        }
        HairSettings s;
        quiet(s, 4.0f);
        s.remove_duplicates = c.remove;
        ASSERT_NE(generate_hair(s, true), nullptr);
        const auto roots = roots_of(s);
        EXPECT_EQ(roots.size(), c.strands);
        // The total alone could be right with the wrong strands dropped, so each diagonal point is
        // checked for one strand or two.
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(roots.count({i * 0.25f, i * 0.25f, 0.0f}), c.strands == 25 ? 1u : 2u);
        // A list of the surfaces around a vertex belongs to whoever asked for it. Any cell still
        // alive here would be a list that the search did not free.
        EXPECT_EQ(local.scene.live_list_cells(), 0u) << "every host list was freed";
    }
}

TEST_F(ScanTest, duplicate_search_compares_surface_and_each_coordinate) {
    auto mesh = add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}},
                         {{0, 1, 2}, {0, 2, 3}});
    auto other = add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    HairSettings s;
    // Strands are appended, so the order of the calls below is the order in which the search meets
    // them.
    auto add_strand = [&](HostSurface *surface, Vector3 root) {
        auto *strand = new Strand(1);
        strand->source_surface = surface;
        strand->root = root;
        s.strand_list.append(strand);
        return strand;
    };
    // This strand has the same root and comes first in the list, but its surface belongs to
    // another object. A search that compared only positions would return it.
    Strand *elsewhere = add_strand(&other.surfaces[0]->rec, {0.5f, 0.5f, 0});
    // Surface 1 uses vertices 0, 2 and 3, so it is a neighbour through v0 and v2. Its strand
    // precedes the equally good one on surface 0 and must be the one returned.
    Strand *first = add_strand(&mesh.surfaces[1]->rec, {0.5f, 0.5f, 0});
    add_strand(&mesh.surfaces[0]->rec, {0.5f, 0.5f, 0});
    HostVertex *v0 = &mesh.vertices[0]->rec, *v1 = &mesh.vertices[1]->rec,
               *v2 = &mesh.vertices[2]->rec, *lonely = &mesh.vertices[4]->rec;
    (void)elsewhere;

    // The offsets 0.000049 and 0.000051 lie just either side of the tolerance, which holds for
    // each coordinate alone: one coordinate too far is enough to reject a strand.
    struct Case { Vector3 point; HostVertex *a, *b, *c; Strand *found; };
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, v0, v1, v2, first},                 // first in list order
        {{0.5f + 4.9e-05f, 0.5f, 0}, v0, v1, v2, first},      // within the tolerance
        {{0.5f, 0.5f + 5.1e-05f, 0}, v0, v1, v2, nullptr},    // y too far
        {{0.5f, 0.5f, -5.1e-05f}, v0, v1, v2, nullptr},       // z too far
        {{0.5f, 0.5f, 0}, lonely, lonely, lonely, nullptr},   // no surface uses the vertex
    };
    for (const Case &c : cases)
        EXPECT_EQ(find_duplicate_strand(s, c.a, c.b, c.c, c.point), c.found);
    EXPECT_EQ(host.scene.live_list_cells(), 0u);
}

TEST_F(ScanTest, strand_limit_admits_exactly_the_limit) {
    struct Case { uint32_t limit; bool made; size_t strands; };
    // The triangle needs 15 strands. A limit of 15 is met but not exceeded; with 14, the run fails
    // when the fifteenth is due, and the 14 strands already made stay in the list.
    const Case cases[] = {{16, true, 15}, {15, true, 15}, {14, false, 14}, {0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        test::HostHarness local;
        add_mesh(local.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        HairSettings s;
        quiet(s, 4.0f);
        s.maximum_strands = c.limit;
        HostObject *made = generate_hair(s, true);
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(strands_of(s.strand_list).size(), c.strands);
        if (c.made) {
            EXPECT_TRUE(local.context.messages.empty());
        } else {
            ASSERT_EQ(local.context.messages.size(), 1u);
            // The message is compared as a whole, so a change to its wording must be made here
            // too.
            EXPECT_EQ(local.context.messages[0],
                      "Maximum number of strands (" + std::to_string(c.limit) + ") exceeded");
            // The one child left is the mesh itself: a failed run returns null and adds nothing to
            // the world, although the settings still hold strands.
            EXPECT_EQ(local.scene.world()->children.size(), 1u) << "no hair object";
        }
        EXPECT_EQ(local.scene.live_list_cells(), 0u);
    }
}

TEST_F(ScanTest, nothing_selected_draws_nothing) {
    add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // add_mesh leaves its object selected, which the other tests rely on, so the selection has to
    // be cleared here.
    host.scene.select_none();
    HairSettings s;
    s.random_seed = 5;
    Random random(12345);
    DuplicateSearch duplicates(s);
    EXPECT_EQ(generate_hair(s, true, random, duplicates), nullptr);
    // The state is neither 5 nor anything drawn from it: the selection is tested before the
    // generator is seeded, so a refused run leaves the caller's sequence untouched.
    EXPECT_EQ(random.state(), 12345u);
    ASSERT_EQ(host.context.messages.size(), 1u);
    EXPECT_EQ(host.context.messages[0], "zel : no whole surfaces were selected.");
    EXPECT_EQ(s.strand_list.head, nullptr);
}

TEST_F(ScanTest, unsnappable_triangle_gives_no_strands_and_no_draws_and_the_run_goes_on) {
    // The first object's triangle reaches 1e30 along a grid axis; the second is ordinary.
    add_mesh(host.scene, {{0, 0, 0}, {1e30f, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    HairSettings s;
    quiet(s, 4.0f);
    // With this on, even a single strand would move the state away from 99, so the check below
    // shows that the skipped triangle used no draws.
    s.random_placement = 1;  // two draws per strand
    Random random;
    DuplicateSearch duplicates(s);
    // Skipping a triangle is not a failure: the run still returns an object, though it has no
    // strands.
    ASSERT_NE(generate_hair(s, true, random, duplicates), nullptr);
    EXPECT_EQ(s.strand_list.head, nullptr);
    EXPECT_EQ(random.state(), 99u);

    add_mesh(host.scene, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{0, 1, 2}});
    // Fresh settings start with an empty list, so the 15 strands counted below come from this run
    // alone. They are exactly those of the ordinary triangle.
    HairSettings t;
    quiet(t, 4.0f);
    ASSERT_NE(generate_hair(t, true), nullptr);
    EXPECT_EQ(strands_of(t.strand_list).size(), 15u);
}

TEST_F(ScanTest, placement_jitter_moves_the_point_on_the_plane_not_the_root) {
    add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    HairSettings s;
    quiet(s, 4.0f);
    s.random_placement = 1;
    Random random;
    DuplicateSearch duplicates(s);
    ASSERT_NE(generate_hair(s, true, random, duplicates), nullptr);

    // Replay: two draws per strand, each moving one grid coordinate by (r - 50) x s x 0.01.
    Random replay(99);
    bool moved = false;
    for (const Strand *strand : strands_of(s.strand_list)) {
        // The row draw comes before the column draw. For a normal along z the rows step along x
        // and the columns along y, so swapping the two would change nearly every point.
        const int dr = replay.next() % 100 - 50;
        const int dc = replay.next() % 100 - 50;
        // The largest shift is 50 x 0.25 x 0.01 = 0.125, half a spacing. The factors keep this
        // order and pass through store because the results are compared exactly.
        const float x = store(double(dr) * 1.0f * 0.25f * double(0.01f) + strand->root.x);
        const float y = store(double(dc) * 1.0f * 0.25f * double(0.01f) +
                              store(double(strand->root.y)));
        EXPECT_EQ(strand->points[0].x, x);
        EXPECT_EQ(strand->points[0].y, y);
        EXPECT_EQ(strand->points[0].z, 0.0f);
        moved = moved || !test::same_values(strand->points[0], strand->root);
        // Roots stay on the grid.
        EXPECT_EQ(std::fmod(strand->root.x, 0.25f), 0.0f);
    }
    // This guards against a run in which all the shifts are zero, where the test would show
    // nothing about the root staying behind.
    EXPECT_TRUE(moved);
    EXPECT_EQ(random.state(), replay.state());
}

TEST_F(ScanTest, same_seed_same_hair_other_seed_other_hair) {
    add_mesh(host.scene, {{0, 0, 0}, {1, 0.2f, 0}, {1, 1, 0.5f}, {0, 1, 0.1f}},
             {{0, 1, 2}, {0, 2, 3}}, true);
    // Each run has settings of its own, so no strands carry over and only the seed differs.
    auto run = [&](int32_t seed) {
        auto s = std::make_unique<HairSettings>();
        s->strands_per_unit = 7;
        // Length jitter makes the points depend on the draws, so another seed has something to
        // change.
        s->random_length = 0.3f;
        s->random_seed = seed;
        generate_hair(*s, false);
        // All points go into one flat list in strand order, so a change in the order, the number
        // of segments or a single coordinate breaks the equality.
        std::vector<float> out;
        for (const Strand *strand : strands_of(s->strand_list))
            for (int i = 0; i <= strand->segment_count; ++i)
                out.insert(out.end(), {strand->points[i].x, strand->points[i].y, strand->points[i].z});
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    // Two empty runs would also be equal, so this must hold before the next check means anything.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// The quad's four corners lie in one plane, so flat shading gives both its triangles the same
// normal. With smooth shading the corners on the ridge at y = 1 also take in the other slope, and
// the direction changes from root to root.
TEST_F(ScanTest, flat_triangle_shares_one_direction_smooth_one_blends) {
    // A ridge of two triangles: smooth shading blends the corner normals across the ridge.
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        test::HostHarness local;
        add_mesh(local.scene, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.3f}, {0, 1, 0.3f}, {0, 2, 0}, {1, 2, 0}},
                 {{0, 1, 2, 3}, {3, 2, 5, 4}}, smooth);
        HairSettings s;
        quiet(s, 4.0f);
        // Duplicates stay, so that strands on the ridge are not dropped because the other quad
        // already has one there.
        s.remove_duplicates = false;
        ASSERT_NE(generate_hair(s, true), nullptr);
        std::set<std::tuple<float, float, float>> directions;
        // Only the first quad's strands are collected. The second slopes the other way and would
        // add another direction even with flat shading.
        for (const Strand *strand : strands_of(s.strand_list))
            if (strand->source_surface == &local.scene.world()->children[0]->surfaces[0]->rec)
                directions.insert({strand->root_direction.x, strand->root_direction.y,
                                   strand->root_direction.z});
        if (smooth)
            EXPECT_GT(directions.size(), 1u);
        else
            EXPECT_EQ(directions.size(), 1u);
    }
}

}  // namespace
}  // namespace zel
