// The duplicate index against the plain walk, strand by strand: hard values in a table with the
// answers written out, then seeded random clusters of roots and points around the same values,
// each at the cell widths of a dense, the default and a sparse grid; and the cell map alone
// against a std::map.
#include "duplicate_search_support.h"

#include "plugin/plugin_scene.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace zel {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
const float tolerance = near_zero;
const float limit = float(DuplicateSearchIndexed::indexable_limit);

// Strands per unit whose grids give the smallest cells, the default ones (four times wider) and
// wide ones (128 times), with borders far enough from zero for each.
const float densities[] = {20000.0f, 40.0f, 1.0f};

float up(float x) { return std::nextafter(x, inf); }
float down(float x) { return std::nextafter(x, -inf); }
// The largest float above `from` that lies within the tolerance of it.
float last_within(float from) {
    float p = float(double(from) + tolerance);
    while (double(p) - from >= tolerance) p = down(p);
    return p;
}

// Two triangles of one object that share the edge 1-2, and a triangle of another object. A
// search from the shared pair sees both of its surfaces; one from the far triangle sees only it.
class DuplicateSearchIndexedTest : public test::HostFixture {
protected:
    void SetUp() override {
        pair = test::add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                              {{0, 1, 2}, {1, 3, 2}});
        far = test::add_mesh(host.scene, {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {{0, 1, 2}});
    }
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

Vector3 with_axis(int axis, float value, float rest) {
    Vector3 p{rest, rest, rest};
    axis_component(p, axis) = value;
    return p;
}

TEST_F(DuplicateSearchIndexedTest, hard_values_give_the_walks_answer_on_every_axis) {
    struct Case {
        const char *what;
        float root, point;
        bool duplicate;
    };
    for (float density : densities) {
        const double w = test::FiledStrands(density).index.cell_width();
        const float width = float(w);
        const float border = float(7.0 * w);
        // Cells -1 and 0 lie in different bricks of the cell map, and so do these two.
        const float brick_border = float(double(CellMap::brick_side) * w);
        const Case cases[] = {
            {"equal", 0.25f, 0.25f, true},
            {"negative zero and zero", -0.0f, 0.0f, true},
            {"zero and negative zero", 0.0f, -0.0f, true},
            {"exactly the tolerance apart", 0.0f, tolerance, false},
            {"just inside the tolerance", 0.0f, down(tolerance), true},
            {"just outside the tolerance", 0.0f, up(tolerance), false},
            {"less than half the tolerance on either side of a cell border",
             border - tolerance * 0.4f, border + tolerance * 0.4f, true},
            {"one step on either side of a cell border", down(border), up(border), true},
            {"on a cell border and just inside the tolerance", border, last_within(border), true},
            {"on a cell border and just outside the tolerance", border, up(last_within(border)),
             false},
            {"across a border by more than the tolerance", border - tolerance,
             border + tolerance / 4, false},
            {"one cell apart", border, border + width, false},
            {"one step on either side of a brick border", down(brick_border), up(brick_border),
             true},
            {"just inside the tolerance across a brick border", brick_border - tolerance / 2,
             brick_border + tolerance / 4, true},
            {"a brick apart", border, border + brick_border, false},
            {"a subnormal and zero", 1e-40f, 0.0f, true},
            {"huge and equal", 1e30f, 1e30f, true},
            {"huge and one step apart", 1e30f, up(1e30f), false},
            {"largest float", std::numeric_limits<float>::max(),
             std::numeric_limits<float>::max(), true},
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
                for (float sign : {1.0f, -1.0f}) {
                    SCOPED_TRACE(testing::Message() << c.what << ", axis " << axis << ", sign "
                                                    << sign << ", cell width " << w);
                    test::FiledStrands filed(density);
                    Strand *strand =
                        filed.add(surface(pair, 1), with_axis(axis, sign * c.root, 0.25f));
                    Strand *found = find_from_pair(filed, with_axis(axis, sign * c.point, 0.25f));
                    EXPECT_EQ(found, c.duplicate ? strand : nullptr);
                }
            }
        }
    }
}

TEST_F(DuplicateSearchIndexedTest, a_root_on_a_surface_that_is_no_neighbour_is_no_duplicate) {
    test::FiledStrands filed;
    const Vector3 root{0.5f, 0.5f, 0.0f};
    Strand *on_pair = filed.add(surface(pair, 0), root);
    filed.add(surface(far, 0), root);
    EXPECT_EQ(find_from_pair(filed, root), on_pair);
    EXPECT_EQ(find_from_far(filed, root), filed.settings.strand_list.tail);
    EXPECT_EQ(find_from_far(filed, {0.5f, 0.5f, 0.25f}), nullptr);
}

TEST_F(DuplicateSearchIndexedTest, the_oldest_duplicate_wins_whichever_cell_holds_it) {
    // Both roots are duplicates of the point on the border; the older lies in the higher cell,
    // which a search looks at last.
    for (bool older_above : {true, false}) {
        SCOPED_TRACE(older_above);
        test::FiledStrands filed;
        const double w = filed.index.cell_width();
        const float border = float(5.0 * w);
        const float above = border + tolerance / 4, below = border - tolerance / 4;
        ASSERT_NE(std::floor(above / w), std::floor(below / w));
        Strand *older = filed.add(surface(pair, 1), {older_above ? above : below, 0.5f, 0});
        filed.add(surface(pair, 0), {older_above ? below : above, 0.5f, 0});
        EXPECT_EQ(find_from_pair(filed, {border, 0.5f, 0}), older);
    }
}

TEST_F(DuplicateSearchIndexedTest, roots_without_cells_are_found_by_the_walk) {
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

TEST_F(DuplicateSearchIndexedTest, after_the_scan_the_walk_answers) {
    test::FiledStrands filed;
    Strand *strand = filed.add(surface(pair, 0), {0.5f, 0.5f, 0});
    filed.index.scan_done();
    EXPECT_FALSE(filed.index.indexing());
    EXPECT_EQ(filed.index.filed_count(), 0u);
    EXPECT_EQ(find_from_pair(filed, {0.5f, 0.5f, 0}), strand);
    filed.add(surface(pair, 1), {0.25f, 0.5f, 0});  // ignored, and still found by the walk
    EXPECT_EQ(find_from_pair(filed, {0.25f, 0.5f, 0}), filed.settings.strand_list.tail);
}

TEST_F(DuplicateSearchIndexedTest, a_search_returns_every_list_cell_it_was_given) {
    test::FiledStrands filed;
    filed.add(surface(pair, 0), {0.5f, 0.5f, 0});
    const size_t cells = host.scene.live_list_cells();
    for (const Vector3 &point : {Vector3{0.5f, 0.5f, 0}, Vector3{nan, 0, 0}, Vector3{1e30f, 0, 0},
                                 Vector3{0.25f, 0.5f, 0}}) {
        filed.index.find(vertex(pair, 0), vertex(pair, 1), vertex(pair, 2), point);
        EXPECT_EQ(host.scene.live_list_cells(), cells) << test::FiledStrands::text(point);
    }
}

// Values near which roots and points are drawn: cell and brick borders, zero of both signs,
// the tolerance, the indexable limit, huge, subnormal and non-finite values.
std::vector<float> cluster_centres(double w) {
    const double brick = double(CellMap::brick_side) * w;
    return {0.0f,          -0.0f,         float(w),       float(-3 * w),  float(1000 * w),
            float(2 * w),  float(brick),  float(-brick),  float(5 * brick), tolerance,
            1.0f,          0.1f,          -17.3f,         limit,          -limit,
            1e30f,         -1e30f,        1e-40f,         std::numeric_limits<float>::max(),
            inf,           -inf,          nan};
}

// A value near `centre`: some float steps away, or a fraction of the tolerance or of a cell.
float near_value(float centre, double w, std::mt19937 &rng) {
    const double fractions[] = {0,    0.25, 0.49, 0.5,  0.51, 0.99, 1.0,
                                1.01, 1.5,  2.0,  -0.5, -1.0, -0.99, -1.01};
    std::uniform_int_distribution<int> pick(0, 3);
    switch (pick(rng)) {
        case 0: {
            float v = centre;
            for (int steps = std::uniform_int_distribution<int>(-3, 3)(rng); steps != 0;
                 steps += steps > 0 ? -1 : 1)
                v = steps > 0 ? up(v) : down(v);
            return v;
        }
        case 1: {
            const double f = fractions[std::uniform_int_distribution<size_t>(0, 13)(rng)];
            return float(double(centre) + f * tolerance);
        }
        case 2: {
            const double f = fractions[std::uniform_int_distribution<size_t>(0, 13)(rng)];
            return float(double(centre) + f * w / 2);
        }
        default: return centre;
    }
}

TEST_F(DuplicateSearchIndexedTest, seeded_clusters_give_the_walks_answer) {
    HostSurface *surfaces[] = {surface(pair, 0), surface(pair, 1), surface(far, 0)};
    // The densities of the table, and settings no scan would run with: cells as wide as they
    // get, and the smallest.
    const float runs[] = {densities[0], densities[1], densities[2], 0.0f, nan};
    DuplicateIndexMemory kept;  // used by every other seed, left dirty by the one before
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const float density = runs[seed % 5];
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", density " << density);
        std::mt19937 rng(seed);
        test::FiledStrands filed(density, seed % 4 >= 2 ? &kept : nullptr);
        const double w = filed.index.cell_width();
        const std::vector<float> centres = cluster_centres(w);
        // Few centres per run, so that roots and points crowd together.
        std::vector<float> used;
        for (int i = 0; i < 4; ++i)
            used.push_back(centres[std::uniform_int_distribution<size_t>(0, centres.size() - 1)(rng)]);
        auto draw = [&] {
            auto coordinate = [&] {
                return near_value(used[std::uniform_int_distribution<size_t>(0, 3)(rng)], w, rng);
            };
            const float x = coordinate(), y = coordinate(), z = coordinate();
            return Vector3{x, y, z};
        };
        auto some_surface = [&] { return surfaces[std::uniform_int_distribution<size_t>(0, 2)(rng)]; };

        int duplicates = 0;
        for (int step = 0; step < 1500; ++step) {
            if (step % 3 == 0) {
                filed.add(some_surface(), draw());
                continue;
            }
            const Vector3 point = draw();
            const bool from_pair = std::uniform_int_distribution<int>(0, 3)(rng) != 0;
            Strand *found = from_pair ? find_from_pair(filed, point) : find_from_far(filed, point);
            duplicates += found != nullptr;
            // As the scan does: a point that is no duplicate becomes the next root.
            if (found == nullptr && rng() % 2 == 0) filed.add(some_surface(), point);
            if (HasFailure()) return;
        }
        EXPECT_GT(duplicates, 0) << "the clusters should make some duplicates";
    }
}

TEST_F(DuplicateSearchIndexedTest, a_full_brick_and_a_thousand_bricks_give_the_walks_answer) {
    // A root in every cell of one brick, so that its table grows to the largest size, then one
    // root in each of a thousand bricks, so that the table of bricks grows. Some roots are
    // searched for again, at their cells' centres and half a cell away.
    test::FiledStrands filed(densities[0]);
    const double w = filed.index.cell_width();
    const double side = double(CellMap::brick_side);
    auto centre = [&](double x, double y, double z) {
        return Vector3{float((x + 0.5) * w), float((y + 0.5) * w), float((z + 0.5) * w)};
    };
    std::vector<Vector3> roots;
    for (int z = 0; z < CellMap::brick_side; ++z)
        for (int y = 0; y < CellMap::brick_side; ++y)
            for (int x = 0; x < CellMap::brick_side; ++x) roots.push_back(centre(x, y, -1 - z));
    for (int b = 0; b < 1000; ++b)
        roots.push_back(centre(double(b % 40 - 20) * side, double(b / 40 - 12) * side, 5 * side));
    for (const Vector3 &root : roots) filed.add(surface(pair, 0), root);
    EXPECT_EQ(filed.index.cells().cell_count(), roots.size());
    EXPECT_EQ(filed.index.cells().brick_count(), 1 + 1000u);
    for (size_t k = 0; k < roots.size(); k += 7) {
        const Vector3 &root = roots[k];
        ASSERT_NE(find_from_pair(filed, root), nullptr);
        ASSERT_EQ(find_from_pair(filed, {root.x, root.y, float(root.z + 0.5 * w)}), nullptr);
        if (HasFailure()) return;
    }
}

// The cell map alone, against a std::map, on cells that crowd some bricks, scatter over others
// and reach the ends of the cell numbers.
TEST(CellMapTest, finds_what_was_inserted_and_nothing_else) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        const int64_t far = int64_t(1) << 41;
        const int64_t spreads[] = {3, 20, 5000, far};
        const int64_t spread = spreads[seed % 4];
        auto coordinate = [&] {
            return int64_t(rng() % uint64_t(2 * spread + 1)) - spread + (seed % 2 == 0 ? 0 : 37);
        };
        CellMap map;
        std::map<std::tuple<int64_t, int64_t, int64_t>, uint32_t> reference;
        for (uint32_t step = 1; step <= 20000; ++step) {
            const CellMap::Cell cell{coordinate(), coordinate(), coordinate()};
            const auto key = std::make_tuple(cell.x, cell.y, cell.z);
            const auto known = reference.find(key);
            uint32_t *found = map.find(cell);
            ASSERT_EQ(found != nullptr, known != reference.end());
            if (found != nullptr) {
                ASSERT_EQ(*found, known->second);
            }
            if (rng() % 3 != 0) {
                uint32_t *head = map.insert(cell);
                ASSERT_EQ(*head, known == reference.end() ? 0u : known->second);
                *head = step;
                reference[key] = step;
            }
        }
        EXPECT_EQ(map.cell_count(), reference.size());
        for (const auto &[key, head] : reference) {
            const uint32_t *found = map.find({std::get<0>(key), std::get<1>(key), std::get<2>(key)});
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, head);
        }
        map.clear();
        EXPECT_EQ(map.cell_count(), 0u);
        EXPECT_EQ(map.find({0, 0, 0}), nullptr);
    }
}

// One map emptied for reuse between rounds, as the index of realtime previews keeps it: a round
// finds only its own cells, whether the rounds before it filled one block of slots or several
// (left dirty by the free lists), and kept few blocks or more.
TEST(CellMapTest, an_emptied_map_finds_only_what_was_inserted_since) {
    struct Round {
        uint32_t inserts;
        int64_t spread;
        size_t kept_blocks;
    };
    const int64_t far = int64_t(1) << 41;
    const Round rounds[] = {{3000, 3, 4},     {60000, far, 4}, {20000, 20, 1}, {60000, far, 1},
                            {500, 5000, 4},   {60000, 3, 0},   {8000, far, 4}};
    CellMap map;
    std::mt19937_64 rng(7);
    for (const Round &round : rounds) {
        SCOPED_TRACE(testing::Message() << round.inserts << " inserts, spread " << round.spread);
        auto coordinate = [&] {
            return int64_t(rng() % uint64_t(2 * round.spread + 1)) - round.spread;
        };
        std::map<std::tuple<int64_t, int64_t, int64_t>, uint32_t> reference;
        for (uint32_t step = 1; step <= round.inserts; ++step) {
            const CellMap::Cell cell{coordinate(), coordinate(), coordinate()};
            const auto known = reference.find(std::make_tuple(cell.x, cell.y, cell.z));
            ASSERT_EQ(map.find(cell) != nullptr, known != reference.end());
            uint32_t *head = map.insert(cell);
            ASSERT_EQ(*head, known == reference.end() ? 0u : known->second);
            *head = step;
            reference[std::make_tuple(cell.x, cell.y, cell.z)] = step;
        }
        EXPECT_EQ(map.cell_count(), reference.size());
        for (const auto &[key, head] : reference) {
            const uint32_t *found = map.find({std::get<0>(key), std::get<1>(key), std::get<2>(key)});
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, head);
        }
        map.empty_keeping(round.kept_blocks);
        EXPECT_EQ(map.cell_count(), 0u);
        EXPECT_EQ(map.brick_count(), 0u);
        for (const auto &entry : reference) {
            const auto &key = entry.first;
            ASSERT_EQ(map.find({std::get<0>(key), std::get<1>(key), std::get<2>(key)}), nullptr);
        }
    }
}

}  // namespace
}  // namespace zel
