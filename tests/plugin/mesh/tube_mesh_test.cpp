// Tube hair: vertex and quad counts, the corner order and texture coordinates of the quads,
// the random draws per strand, the diameter floor and determinism.
#include "shell/generate_hair.h"

#include "plugin/plugin_scene.h"
#include "settings/hair_settings.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zel {
namespace {

using test::add_mesh;
using test::corners_of;
using test::strands_of;
using test::vec;

// Fifteen roots on the unit right triangle at z = 0, hair straight up, no jitter in the scan.
void tube_settings(HairSettings &s, int sides, int segments) {
    // Four strands per unit puts the roots 0.25 apart, so the fixture's unit triangle holds rows
    // of 5, 4, 3, 2 and 1 roots, 15 in all. The counts in the tests below depend on this value.
    s.strands_per_unit = 4;
    // With the jitters and gravity at zero, positions and draw counts can be worked out by hand. A
    // test that needs jitter has to set it after calling this helper, which would otherwise reset
    // it.
    s.random_placement = 0;
    s.random_direction = 0;
    s.random_length = 0;
    s.random_thickness = 0;
    s.root_depth = 0;
    s.gravity = {0, 0, 0};
    s.sides = sides;
    s.segments = segments;
    s.thickness = 0.1f;
    // The draw-count test replays its generator from this same number, so the two must change
    // together.
    s.random_seed = 11;
}

// The object's vertices and surfaces in creation order (the host keeps the newest first).
template <class T> std::vector<T *> created(const std::deque<T *> &items) {
    // Copying from back to front puts the first strand's root ring at index 0. Only the pointers
    // are copied; the vertices and surfaces stay with the object.
    return std::vector<T *>(items.rbegin(), items.rend());
}

// Subtracting in double adds no further single-precision rounding to widths that are compared
// within 1e-6.
double distance(const HostPoint3 &a, const HostPoint3 &b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class TubeMeshTest : public test::HostFixture {
protected:
    void SetUp() override { add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}); }
};

TEST_F(TubeMeshTest, vertex_and_quad_counts_per_strand) {
    struct Case { int sides, segments; size_t quads_per_strand; };
    // Quads per strand are segments times sides, as in 4 * 6 = 24, except with two sides, where
    // each segment gives one quad: 3 segments, 3 quads.
    const Case cases[] = {{2, 3, 3}, {3, 1, 3}, {3, 2, 6}, {6, 4, 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sides * 100 + c.segments);
        HairSettings s;
        tube_settings(s, c.sides, c.segments);
        HostObject *made = generate_hair(s, true);
        ASSERT_NE(made, nullptr);
        const auto strands = strands_of(s.strand_list);
        ASSERT_EQ(strands.size(), 15u);
        auto *object = host::Object::from(made);
        // A strand has one ring more than it has segments: 4 segments of 6 sides give 5 * 6 = 30
        // vertices, 450 for the 15 strands.
        EXPECT_EQ(object->vertices.size(), 15u * size_t((c.segments + 1) * c.sides));
        EXPECT_EQ(object->surfaces.size(), 15u * c.quads_per_strand);
        for (const host::Surface *quad : object->surfaces) {
            EXPECT_EQ(quad->type(), host::surface_polygon);
            EXPECT_EQ(corners_of(quad).size(), 4u);
        }
        for (const Strand *strand : strands) {  // emptied of their arrays, still listed
            // A tube run leaves no points to read back from the strands, unlike a line run, so the
            // tests here take positions from the host object's vertices.
            EXPECT_EQ(strand->points, nullptr);
            EXPECT_EQ(strand->directions, nullptr);
            EXPECT_EQ(strand->tube_vertices, nullptr);
            EXPECT_EQ(strand->tube_vertex_count, 0);
        }
    }
}

TEST_F(TubeMeshTest, quads_run_next_ring_then_this_ring_with_the_closing_quad_last) {
    // One strand (limit 1 would fail, so a triangle small enough for one root), three sides,
    // two segments: quads c = 0 (sides 0-1, 1-2, closing 2-0), then c = 1.
    test::HostHarness local;
    // With legs of 0.1 and roots 0.25 apart, only the grid point at the origin falls on the
    // triangle.
    add_mesh(local.scene, {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}, {{0, 1, 2}});
    HairSettings s;
    tube_settings(s, 3, 2);
    HostObject *made = generate_hair(s, true);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(strands_of(s.strand_list).size(), 1u);
    auto *object = host::Object::from(made);
    const auto h = created(object->vertices);  // h[r * 3 + j]: ring r, side j
    const auto quads = created(object->surfaces);
    ASSERT_EQ(h.size(), 9u);
    ASSERT_EQ(quads.size(), 6u);

    struct Corner { int handle; float u, v; };
    // For segment c and side j the handles are (c + 1) * 3 + j, (c + 1) * 3 + (j + 1) % 3, c * 3 +
    // (j + 1) % 3 and c * 3 + j; c = 1, j = 2 gives 8, 6, 3, 5. u runs from 0 to 1 across each
    // quad, and v is the ring number over the segment count, so ring 1 of 2 has 0.5.
    const Corner expected[6][4] = {
        {{3, 0, 0.5f}, {4, 1, 0.5f}, {1, 1, 0}, {0, 0, 0}},
        {{4, 0, 0.5f}, {5, 1, 0.5f}, {2, 1, 0}, {1, 0, 0}},
        {{5, 0, 0.5f}, {3, 1, 0.5f}, {0, 1, 0}, {2, 0, 0}},  // closing: side 2 to side 0
        {{6, 0, 1}, {7, 1, 1}, {4, 1, 0.5f}, {3, 0, 0.5f}},
        {{7, 0, 1}, {8, 1, 1}, {5, 1, 0.5f}, {4, 0, 0.5f}},
        {{8, 0, 1}, {6, 1, 1}, {3, 1, 0.5f}, {5, 0, 0.5f}},
    };
    for (size_t q = 0; q < 6; ++q) {
        const auto corners = corners_of(quads[q]);
        ASSERT_EQ(corners.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(q * 10 + k);
            // Comparing addresses, not positions, proves that neighbouring quads share their
            // vertices instead of holding equal copies.
            EXPECT_EQ(corners[k]->vertex, &h[size_t(expected[q][k].handle)]->rec);
            EXPECT_EQ(corners[k]->u, expected[q][k].u);
            EXPECT_EQ(corners[k]->v, expected[q][k].v);
        }
    }
    // The rings stand at the polyline points: root at the surface, then 0.25 apart upwards.
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(h[size_t(r * 3 + j)]->rec.position.z, r * 0.25, 1e-6);
}

TEST_F(TubeMeshTest, ribbon_has_one_quad_per_segment_and_no_closing_quad) {
    test::HostHarness local;
    add_mesh(local.scene, {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}, {{0, 1, 2}});
    HairSettings s;
    tube_settings(s, 2, 1);
    HostObject *made = generate_hair(s, true);
    ASSERT_NE(made, nullptr);
    auto *object = host::Object::from(made);
    const auto h = created(object->vertices);
    // With two sides, a closing quad from side 1 back to side 0 would span the same four vertices
    // again.
    ASSERT_EQ(object->surfaces.size(), 1u);
    const auto corners = corners_of(object->surfaces[0]);
    ASSERT_EQ(corners.size(), 4u);
    // Same order as in a tube: the tip ring's sides 0 and 1 (handles 2 and 3), then the root
    // ring's sides 1 and 0.
    EXPECT_EQ(corners[0]->vertex, &h[2]->rec);
    EXPECT_EQ(corners[1]->vertex, &h[3]->rec);
    EXPECT_EQ(corners[2]->vertex, &h[1]->rec);
    EXPECT_EQ(corners[3]->vertex, &h[0]->rec);
}

TEST_F(TubeMeshTest, draws_per_strand_follow_rotation_sides_and_thickness_jitter) {
    struct Case { int sides; bool rotate; float thickness_jitter; int draws; };
    // One draw goes to the roll when the strand is rotated or has more than two sides, and one to
    // the thickness jitter. The last case shows that a jitter of 5e-05 takes no draw: its single
    // draw is the roll.
    const Case cases[] = {
        {2, false, 0, 0}, {2, true, 0, 1}, {3, false, 0, 1}, {6, true, 0, 1},
        {2, false, 0.5f, 1}, {3, true, 0.5f, 2}, {3, false, 5e-05f, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sides * 1000 + int(c.rotate) * 100 + c.draws);
        HairSettings s;
        tube_settings(s, c.sides, 2);
        s.rotate_strands = c.rotate;
        s.random_thickness = c.thickness_jitter;
        Random random;
        DuplicateSearch duplicates(s);
        ASSERT_NE(generate_hair(s, true, random, duplicates), nullptr);
        Random replay(11);
        // Equal end states mean that nothing else drew either. Three rotated sides with jitter 0.5
        // must advance the generator by 15 * 2 = 30 steps, and the first case by none.
        for (int i = 0; i < 15 * c.draws; ++i) replay.next();
        EXPECT_EQ(random.state(), replay.state());
    }
}

TEST_F(TubeMeshTest, unrotated_ribbons_take_their_roll_from_the_first_segment) {
    // Straight up from z = 0: the first segment runs along the dominant axis, so every ribbon
    // keeps the previous ribbon's roll, 0 from the first on, and lies along x. Rotated ribbons
    // draw their rolls and mostly do not.
    for (bool rotate : {false, true}) {
        SCOPED_TRACE(rotate);
        HairSettings s;
        tube_settings(s, 2, 1);
        s.rotate_strands = rotate;
        HostObject *made = generate_hair(s, true);
        ASSERT_NE(made, nullptr);
        const auto v = created(host::Object::from(made)->vertices);
        int along_x = 0;
        // A ribbon of one segment owns four consecutive vertices, the first two being its root
        // ring, so k steps from strand to strand.
        for (size_t k = 0; k + 3 < v.size(); k += 4) {
            const HostPoint3 &a = v[k]->rec.position, &b = v[k + 1]->rec.position;
            // The difference is signed: side 0 must lie at the larger x, so a ribbon turned by
            // half a circle does not count.
            if (std::fabs(double(a.x) - b.x - 0.1) < 1e-6 && std::fabs(double(a.y) - b.y) < 1e-6)
                ++along_x;
        }
        if (rotate) {
            // A drawn roll may land near zero by chance, so the test asks only that at least one
            // ribbon is off the axis.
            EXPECT_LT(along_x, 15);
        } else {
            EXPECT_EQ(along_x, 15);
        }
    }
}

TEST_F(TubeMeshTest, diameter_never_falls_below_the_floor) {
    struct Case { float thickness, jitter; };
    const Case cases[] = {{0.0001f, 0}, {0.5f, 2.0f}};  // below the floor; jitter past zero
    for (const Case &c : cases) {
        SCOPED_TRACE(c.thickness);
        HairSettings s;
        tube_settings(s, 2, 1);
        s.thickness = c.thickness;
        s.random_thickness = c.jitter;
        s.rotate_strands = true;
        HostObject *made = generate_hair(s, true);
        ASSERT_NE(made, nullptr);
        const auto v = created(host::Object::from(made)->vertices);
        int at_floor = 0;
        for (size_t k = 0; k + 3 < v.size(); k += 4) {  // ring 0 of each ribbon: v[k], v[k + 1]
            // The two vertices of a ribbon's ring lie at opposite ends of a diameter, so their
            // distance is the diameter whatever the roll.
            const double width = distance(v[k]->rec.position, v[k + 1]->rec.position);
            EXPECT_GT(width, 0.001 - 1e-6);
            if (std::fabs(width - 0.001) < 1e-6) ++at_floor;
        }
        // Without this check the lower bound above could pass with no strand ever reaching the
        // floor.
        EXPECT_GT(at_floor, 0);
        // Without jitter every strand asks for 0.0001, so all 15 must be raised to 0.001.
        if (c.jitter == 0) {
            EXPECT_EQ(at_floor, 15);
        }
    }
}

TEST_F(TubeMeshTest, same_seed_gives_the_same_tubes) {
    // Each run starts from fresh settings with several jitters on, so the seed is the only input
    // that differs between runs.
    auto run = [&](int32_t seed) {
        HairSettings s;
        tube_settings(s, 5, 3);
        s.random_placement = 1;
        s.random_direction = 0.3f;
        s.random_thickness = 0.4f;
        s.gravity = {0.1f, -0.2f, 0};
        s.random_seed = seed;
        HostObject *made = generate_hair(s, false);
        std::vector<float> out;
        for (const host::Vertex *vertex : host::Object::from(made)->vertices)
            out.insert(out.end(), {vertex->rec.position.x, vertex->rec.position.y,
                                   vertex->rec.position.z});
        return out;
    };
    const auto a = run(4), b = run(4), c = run(5);
    // 15 strands of 4 rings with 5 vertices, three coordinates each: 900 floats.
    EXPECT_EQ(a.size(), 15u * 20u * 3u);
    // Exact equality without a tolerance: the same seed must repeat every coordinate.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // A NaN would already fail a == b, since it differs from itself, but matching infinities would
    // pass there and are caught here.
    for (float x : a) EXPECT_TRUE(std::isfinite(x));
}

}  // namespace
}  // namespace zel
