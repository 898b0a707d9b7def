// Strands made from the list's store: their arrays, a list that mixes them with heap strands,
// and strands enough to fill several blocks keeping what was written into them.
#include "generate/strand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zel {
namespace {

TEST(StrandStoreTest, a_stored_strand_has_its_own_points_and_directions) {
    for (uint16_t segments : {uint16_t(1), uint16_t(3), uint16_t(200)}) {
        SCOPED_TRACE(segments);
        StrandList list;
        Strand *strand = list.make(segments);
        ASSERT_NE(strand, nullptr);
        EXPECT_TRUE(strand->valid());
        EXPECT_EQ(strand->segment_count, segments);
        EXPECT_EQ(strand->tube_vertices, nullptr);
        EXPECT_EQ(strand->next, nullptr);
        EXPECT_EQ(strand->directions, strand->points + segments + 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(strand) % alignof(Strand), 0u);
        list.append(strand);
        strand->release_polyline();
        EXPECT_EQ(strand->points, nullptr);
        EXPECT_EQ(strand->directions, nullptr);
        list.free_all();
        EXPECT_EQ(list.head, nullptr);
    }
}

TEST(StrandStoreTest, a_list_frees_heap_and_stored_strands_alike) {
    // The sanitizer build reports a leak or a wrong free here.
    StrandList list;
    list.append(new Strand(2));
    list.append(list.make(2));
    Strand *tube = list.make(2);
    tube->tube_vertices = new Vector3[6];  // tube vertices stay on the heap
    tube->tube_vertex_count = 6;
    list.append(tube);
    list.append(new Strand(5));
    list.free_all();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    list.append(list.make(1));  // the store works again after free_all
    EXPECT_NE(list.head, nullptr);
}

TEST(StrandStoreTest, strands_across_many_blocks_keep_their_points) {
    StrandList list;
    std::vector<Strand *> made;
    for (int i = 0; i < 20000; ++i) {
        Strand *s = list.make(3);
        ASSERT_NE(s, nullptr);
        for (int p = 0; p < 4; ++p) {
            s->points[p] = {float(i), float(p), 1.0f};
            s->directions[p] = {float(p), float(i), 2.0f};
        }
        list.append(s);
        made.push_back(s);
    }
    for (size_t i = 0; i < made.size(); ++i)
        for (int p = 0; p < 4; ++p) {
            ASSERT_EQ(made[i]->points[p].x, float(i));
            ASSERT_EQ(made[i]->points[p].y, float(p));
            ASSERT_EQ(made[i]->directions[p].y, float(i));
        }
    list.free_all();
}

}  // namespace
}  // namespace zel
