// The duplicate index against the plain walk, strand by strand: hard values in a table with the
// answers written out, then seeded random clusters of roots and points around the same values.
#include "duplicate_search_support.h"

#include "plugin/plugin_scene.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace zel {
namespace {

// Files roots into a FiledStrands, searches from one of two small meshes, and compares the strand
// found with the one that add returned, with the list tail, or with null. A root's surface decides
// which searches can see it, and its position decides whether it counts as a duplicate, so a root
// need not lie on its triangle. The fixture rebuilds both meshes for each test, while the tests
// make their own FiledStrands, so no strand outlives the case that filed it. Tolerance, cell width
// and limit come from the tested code, so the borders probed here move with it.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
const float tolerance = near_zero;
const float width = float(DuplicateIndex::cell_width);
const float limit = float(DuplicateIndex::indexable_limit);

// One representable step, whose size grows with the value: near 1e30f it is about 7.6e22, far more
// than the tolerance, so two neighbouring huge floats are no duplicates.
float up(float x) { return std::nextafter(x, inf); }
float down(float x) { return std::nextafter(x, -inf); }

// Two triangles of one object that share the edge 1-2, and a triangle of another object. A
// search from the shared pair sees both of its surfaces; one from the far triangle sees only it.
class DuplicateIndexTest : public test::HostFixture {
protected:
    void SetUp() override {
        // Surface 0 has vertices 0, 1, 2 and surface 1 has 1, 3, 2. Searches from the pair pass
        // the corners of surface 0, so they reach roots on surface 1 only through the shared
        // vertices.
        pair = test::add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                              {{0, 1, 2}, {1, 3, 2}});
        far = test::add_mesh(host.scene, {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {{0, 1, 2}});
    }
    // The pointer refers into the mesh held by the fixture; the caller does not own it.
    HostSurface *surface(const test::SelectedMesh &m, size_t i) { return &m.surfaces[i]->rec; }
    HostVertex *vertex(const test::SelectedMesh &m, size_t i) { return &m.vertices[i]->rec; }
    Strand *find_from_pair(test::FiledStrands &filed, const Vector3 &point) {
        return filed.find(vertex(pair, 0), vertex(pair, 1), vertex(pair, 2), point);
    }
    Strand *find_from_far(test::FiledStrands &filed, const Vector3 &point) {
        return filed.find(vertex(far, 0), vertex(far, 1), vertex(far, 2), point);
    }

    test::SelectedMesh pair, far;
};

// The conditional yields a reference to one member, so the assignment overwrites just that
// coordinate: with_axis(1, 2, 0.25f) gives {0.25, 2, 0.25}. An axis other than 0 or 1 writes z.
Vector3 with_axis(int axis, float value, float rest) {
    Vector3 p{rest, rest, rest};
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value;
    return p;
}

// The root goes on surface 1 while the search starts from surface 0, so each row also needs the
// neighbour lookup to work. The two other coordinates are equal, which leaves the row's own axis
// to decide the answer.
TEST_F(DuplicateIndexTest, hard_values_give_the_walks_answer_on_every_axis) {
    struct Case {
        const char *what;
        float root, point;
        bool duplicate;
    };
    const float border = float(7.0 * DuplicateIndex::cell_width);
    // The expected answers follow a strict rule: the difference must be below the tolerance.
    // Border minus 0.4 and border plus 0.4 tolerances are 0.8 apart, a duplicate although the
    // cells differ; minus 1 and plus 0.25 are 1.25 apart, no duplicate. Equal finite values differ
    // by 0 however huge they are, but infinity minus infinity is not a number, so equal infinities
    // do not match.
    const Case cases[] = {
        {"equal", 0.25f, 0.25f, true},
        {"negative zero and zero", -0.0f, 0.0f, true},
        {"zero and negative zero", 0.0f, -0.0f, true},
        {"exactly the tolerance apart", 0.0f, tolerance, false},
        {"just inside the tolerance", 0.0f, down(tolerance), true},
        {"just outside the tolerance", 0.0f, up(tolerance), false},
        {"less than half the tolerance on either side of a cell border", border - tolerance * 0.4f,
         border + tolerance * 0.4f, true},
        {"one step on either side of a cell border", down(border), up(border), true},
        {"on a cell border and just inside the tolerance", border, border + down(tolerance), true},
        {"across a border by more than the tolerance", border - tolerance, border + tolerance / 4,
         false},
        {"one cell apart", border, border + width, false},
        {"a subnormal and zero", 1e-40f, 0.0f, true},
        {"huge and equal", 1e30f, 1e30f, true},
        {"huge and one step apart", 1e30f, up(1e30f), false},
        {"largest float", std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), true},
        {"last indexable value and the one past it", down(limit), limit, false},
        {"just past the indexable limit, equal", up(limit), up(limit), true},
        {"infinity and infinity", inf, inf, false},
        {"infinity and a huge value", inf, 1e30f, false},
        {"not a number and itself", nan, nan, false},
        {"not a number and zero", nan, 0.0f, false},
        {"zero and not a number", 0.0f, nan, false},
    };
    for (const Case &c : cases) {
        for (int axis = 0; axis < 3; ++axis) {
            // The sign mirrors both values, which keeps their distance and moves the row to the
            // other side of zero.
            for (float sign : {1.0f, -1.0f}) {
                SCOPED_TRACE(testing::Message() << c.what << ", axis " << axis << ", sign " << sign);
                test::FiledStrands filed;
                Strand *strand = filed.add(surface(pair, 1), with_axis(axis, sign * c.root, 0.25f));
                Strand *found = find_from_pair(filed, with_axis(axis, sign * c.point, 0.25f));
                EXPECT_EQ(found, c.duplicate ? strand : nullptr);
            }
        }
    }
}

// Both objects get a root at the same position, so only the surface can tell the two apart. The
// far root was added last and is therefore the list's tail; a point 0.25 higher in z matches
// neither.
TEST_F(DuplicateIndexTest, a_root_on_a_surface_that_is_no_neighbour_is_no_duplicate) {
    test::FiledStrands filed;
    const Vector3 root{0.5f, 0.5f, 0.0f};
    Strand *on_pair = filed.add(surface(pair, 0), root);
    filed.add(surface(far, 0), root);
    EXPECT_EQ(find_from_pair(filed, root), on_pair);
    EXPECT_EQ(find_from_far(filed, root), filed.settings.strand_list.tail);
    EXPECT_EQ(find_from_far(filed, {0.5f, 0.5f, 0.25f}), nullptr);
}

TEST_F(DuplicateIndexTest, the_oldest_duplicate_wins_whichever_cell_holds_it) {
    // Both roots are duplicates of the point on the border; the older lies in the higher cell,
    // which a search looks at last.
    const float border = float(5.0 * DuplicateIndex::cell_width);
    // Running both orders shows that the answer follows the age of the strand and not the position
    // of its cell.
    for (bool older_above : {true, false}) {
        SCOPED_TRACE(older_above);
        test::FiledStrands filed;
        const float above = border + tolerance / 4, below = border - tolerance / 4;
        // Without this check, rounding to float could put both roots in one cell, and the test
        // would pass without crossing a border.
        ASSERT_NE(std::floor(above / DuplicateIndex::cell_width), std::floor(below / DuplicateIndex::cell_width));
        Strand *older = filed.add(surface(pair, 1), {older_above ? above : below, 0.5f, 0});
        filed.add(surface(pair, 0), {older_above ? below : above, 0.5f, 0});
        EXPECT_EQ(find_from_pair(filed, {border, 0.5f, 0}), older);
    }
}

// Of the four roots only the first gets a cell, hence the count of 1. The huge one must still be
// found, the other two equal nothing, not even themselves, and none of them may switch indexing
// off.
TEST_F(DuplicateIndexTest, roots_without_cells_are_found_by_the_walk) {
    test::FiledStrands filed;
    filed.add(surface(pair, 0), {0.5f, 0.5f, 0});
    Strand *huge = filed.add(surface(pair, 0), {0.5f, 3e9f, 0});
    filed.add(surface(pair, 0), {nan, 0.5f, 0});
    filed.add(surface(pair, 0), {0.5f, 0.5f, -inf});
    EXPECT_EQ(filed.index.filed_count(), 1u);
    EXPECT_EQ(find_from_pair(filed, {0.5f, 3e9f, 0}), huge);
    EXPECT_EQ(find_from_pair(filed, {nan, 0.5f, 0}), nullptr);
    EXPECT_EQ(find_from_pair(filed, {0.5f, 0.5f, -inf}), nullptr);
    EXPECT_TRUE(filed.index.indexing());
}

TEST_F(DuplicateIndexTest, after_the_scan_the_walk_answers) {
    test::FiledStrands filed;
    Strand *strand = filed.add(surface(pair, 0), {0.5f, 0.5f, 0});
    // This empties the index but leaves the strand list alone, so the strand filed before it can
    // still be found.
    filed.index.scan_done();
    EXPECT_FALSE(filed.index.indexing());
    EXPECT_EQ(filed.index.filed_count(), 0u);
    EXPECT_EQ(find_from_pair(filed, {0.5f, 0.5f, 0}), strand);
    filed.add(surface(pair, 1), {0.25f, 0.5f, 0});  // ignored, and still found by the walk
    EXPECT_EQ(find_from_pair(filed, {0.25f, 0.5f, 0}), filed.settings.strand_list.tail);
}

TEST_F(DuplicateIndexTest, a_search_returns_every_list_cell_it_was_given) {
    test::FiledStrands filed;
    filed.add(surface(pair, 0), {0.5f, 0.5f, 0});
    // Taken after the add, so that only cells kept by a search can change the count. The four
    // points are a hit, a non-finite value, a value too large to index and a miss.
    const size_t cells = host.scene.live_list_cells();
    for (const Vector3 &point : {Vector3{0.5f, 0.5f, 0}, Vector3{nan, 0, 0}, Vector3{1e30f, 0, 0},
                                 Vector3{0.25f, 0.5f, 0}}) {
        filed.index.find(vertex(pair, 0), vertex(pair, 1), vertex(pair, 2), point);
        EXPECT_EQ(host.scene.live_list_cells(), cells) << test::FiledStrands::text(point);
    }
}

// Values near which roots and points are drawn: cell borders, zero of both signs, the
// tolerance, the indexable limit, huge, subnormal and non-finite values.
std::vector<float> cluster_centres() {
    const double w = DuplicateIndex::cell_width;
    return {0.0f,          -0.0f,         float(w),       float(-3 * w),  float(1000 * w),
            float(2 * w),  tolerance,     1.0f,           0.1f,           -17.3f,
            limit,         -limit,        1e30f,          -1e30f,         1e-40f,
            std::numeric_limits<float>::max(), inf,       -inf,           nan};
}

// A value near `centre`: some float steps away, or a fraction of the tolerance or of a cell.
float near_value(float centre, std::mt19937 &rng) {
    // Cases 1 and 2 draw an index from 0 to 13, so their ranges must change with the length of
    // this table.
    const double fractions[] = {0,    0.25, 0.49, 0.5,  0.51, 0.99, 1.0,
                                1.01, 1.5,  2.0,  -0.5, -1.0, -0.99, -1.01};
    std::uniform_int_distribution<int> pick(0, 3);
    switch (pick(rng)) {
        // The counter runs towards zero, so -2 takes two steps down and 0 returns the centre
        // unchanged.
        case 0: {
            float v = centre;
            for (int steps = std::uniform_int_distribution<int>(-3, 3)(rng); steps != 0;
                 steps += steps > 0 ? -1 : 1)
                v = steps > 0 ? up(v) : down(v);
            return v;
        }
        // The sum is made in double and rounded once. Near a huge centre the offset is lost, which
        // gives an equal value.
        case 1: {
            const double f = fractions[std::uniform_int_distribution<size_t>(0, 13)(rng)];
            return float(double(centre) + f * tolerance);
        }
        // The unit is half a cell: from a centre on a border, a fraction of 1 lands mid-cell and 2
        // on the next border.
        case 2: {
            const double f = fractions[std::uniform_int_distribution<size_t>(0, 13)(rng)];
            return float(double(centre) + f * DuplicateIndex::cell_width / 2);
        }
        default: return centre;
    }
}

TEST_F(DuplicateIndexTest, seeded_clusters_give_the_walks_answer) {
    const std::vector<float> centres = cluster_centres();
    HostSurface *surfaces[] = {surface(pair, 0), surface(pair, 1), surface(far, 0)};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        // A fresh generator for each seed lets a failing seed be replayed without running those
        // before it.
        std::mt19937 rng(seed);
        // Few centres per run, so that roots and points crowd together.
        std::vector<float> used;
        for (int i = 0; i < 4; ++i)
            used.push_back(centres[std::uniform_int_distribution<size_t>(0, centres.size() - 1)(rng)]);
        auto draw = [&] {
            auto coordinate = [&] {
                return near_value(used[std::uniform_int_distribution<size_t>(0, 3)(rng)], rng);
            };
            const float x = coordinate(), y = coordinate(), z = coordinate();
            return Vector3{x, y, z};
        };

        test::FiledStrands filed;
        int duplicates = 0;
        for (int step = 0; step < 1500; ++step) {
            // Every third step files a root, giving 500 roots and 1000 searches per seed, with the
            // searches spread over a growing index.
            if (step % 3 == 0) {
                filed.add(surfaces[std::uniform_int_distribution<size_t>(0, 2)(rng)], draw());
                continue;
            }
            const Vector3 point = draw();
            // Three searches in four start from the pair, which can see two of the three surfaces.
            const bool from_pair = std::uniform_int_distribution<int>(0, 3)(rng) != 0;
            Strand *found = from_pair ? find_from_pair(filed, point) : find_from_far(filed, point);
            duplicates += found != nullptr;
            // The loop states no expectation of its own: it relies on failures raised inside the
            // helpers, and stops at the first one.
            if (HasFailure()) return;
        }
        // Checked for each seed, since a run in which all searches return null would prove little.
        EXPECT_GT(duplicates, 0) << "the clusters should make some duplicates";
    }
}

}  // namespace
}  // namespace zel
