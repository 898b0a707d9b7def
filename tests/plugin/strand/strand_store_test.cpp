// Strands made from the list's store: their arrays, a list that mixes them with heap strands,
// the list's marks and its free on threads, strands enough to fill several blocks keeping what
// was written into them, and pieces of every size, from a byte to more than a block, each
// aligned and whole.
#include "strand/strand.h"
#include "strand/strand_store.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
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

TEST(StrandStoreTest, the_list_marks_every_mark_spacing_th_strand_however_it_was_appended) {
    // Runs of strands linked ahead, as the threaded scan appends them, between single ones;
    // each row's strands then freed on one thread and on several.
    constexpr size_t spacing = StrandList::mark_spacing;
    const std::vector<std::vector<size_t>> rows = {
        {1},
        {spacing},
        {spacing + 1},
        {0, 1, spacing - 1, 1, 1},
        {3, 2 * spacing + 5, 1, spacing, 7},
        {5, StrandList::threaded_pass_strands, 2 * spacing + 1},  // long enough for threads
    };
    for (const int threads : {1, 4}) {
        for (const std::vector<size_t> &runs : rows) {
            SCOPED_TRACE(::testing::PrintToString(runs) + ", " + std::to_string(threads) + " threads");
            StrandList list;
            std::vector<Strand *> made;
            for (size_t r = 0; r < runs.size(); ++r) {
                if (r % 2 == 0) {  // one at a time, from the store and from the heap
                    for (size_t i = 0; i < runs[r]; ++i) {
                        Strand *s = i % 3 == 0 ? new Strand(1) : list.make(1);
                        list.append(s);
                        made.push_back(s);
                    }
                    continue;
                }
                std::vector<void *> records(runs[r]);
                ASSERT_EQ(list.take_records(1, records.size(), records.data()), records.size());
                for (size_t i = 0; i < records.size(); ++i) {
                    Strand *s = StrandList::make_in(records[i], 1);
                    s->next = i + 1 < records.size() ? static_cast<Strand *>(records[i + 1]) : nullptr;
                    made.push_back(s);
                }
                list.append_linked(records.data(), records.size());
            }
            for (Strand *s : made) {  // a strand left behind leaks its tube
                s->tube_vertices = new Vector3[1];
                s->tube_vertex_count = 1;
            }

            ASSERT_TRUE(list.marked());
            EXPECT_EQ(list.count, made.size());
            ASSERT_EQ(list.mark_count(), (made.size() + spacing - 1) / spacing);
            for (size_t m = 0; m < list.mark_count(); ++m) EXPECT_EQ(list.mark(m), made[m * spacing]) << m;
            size_t walked = 0;
            for (const Strand *s = list.head; s != nullptr; s = s->next, ++walked) ASSERT_EQ(s, made[walked]);
            EXPECT_EQ(walked, made.size());
            EXPECT_EQ(list.tail, made.back());

            list.free_all(threads);  // the sanitizer build sees a strand left behind
            EXPECT_EQ(list.head, nullptr);
            EXPECT_EQ(list.count, 0u);
            EXPECT_EQ(list.mark_count(), 0u);
        }
    }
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

TEST(StrandStoreTest, pieces_of_every_size_are_aligned_and_keep_their_bytes) {
    struct Request {
        size_t size, alignment;
    };
    // Small pieces between large ones: a heap block's worth, more than the last heap block,
    // more than a big block; each large piece forces a new block and the small ones after it
    // go on in that block or the next.
    const Request requests[] = {
        {1, 1},          {3, 4},          {184, 8},        {7, 16},      {size_t(64) << 10, 8},
        {5, 2},          {184, 8},        {size_t(1536) << 10, 8},       {24, 16},
        {size_t(3) << 20, 16},            {184, 8},        {1, 1},       {12, 4},
    };
    StrandStore store;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::byte *> pieces;
        for (size_t k = 0; k < std::size(requests); ++k) {
            const Request &r = requests[k];
            std::byte *piece = static_cast<std::byte *>(store.take(r.size, r.alignment));
            ASSERT_NE(piece, nullptr) << k;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % r.alignment, 0u) << k;
            std::memset(piece, int(k + 1), r.size);
            pieces.push_back(piece);
        }
        for (size_t k = 0; k < pieces.size(); ++k)
            for (size_t i = 0; i < requests[k].size; i += 4093)
                ASSERT_EQ(pieces[k][i], std::byte(k + 1)) << "piece " << k << ", byte " << i;
        store.release_all();  // and the store serves again
    }
}

}  // namespace
}  // namespace zel
