// The hair object's items in blocks: taken by the host, or refused by it and made one by one
// after all, against the one-by-one calls of the output stage, on lines, ribbons and tubes of
// strands written out here, in blocks of one strand, of a few, and of all.
#include "mesh_fast/item_blocks.h"

#include "mesh/hair_object.h"
#include "mesh/tube_mesh.h"
#include "plugin/same_hair.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zel {
namespace {

int refuse(HostObject *, const HostPoint3 *, uint32_t, const HostBlockCorner *, uint32_t, uint32_t,
           int, int) {
    return 0;
}

// `count` strands with points and, for tubes, ring vertices at positions of their own.
void add_strands(HairSettings &s, int count) {
    for (int k = 0; k < count; ++k) {
        Strand *strand = s.strand_list.make(uint16_t(s.segments));
        ASSERT_NE(strand, nullptr);
        for (int i = 0; i <= s.segments; ++i) strand->points[i] = {float(k), float(i), 0.5f * float(k % 3)};
        if (s.sides > 1) {
            const int n = (s.segments + 1) * s.sides;
            strand->tube_vertices = new Vector3[size_t(n)];
            strand->tube_vertex_count = uint16_t(n);
            for (int i = 0; i < n; ++i)
                strand->tube_vertices[i] = {float(k) + 0.1f * float(i % s.sides), float(i / s.sides), 0.25f * float(i)};
        }
        s.strand_list.append(strand);
    }
}

// The same strands in two settings: one for the one-by-one calls, one for the blocks.
void same_strands(HairSettings &one, HairSettings &blocked, int sides, int segments, int count) {
    for (HairSettings *s : {&one, &blocked}) {
        s->sides = sides;
        s->segments = segments;
        add_strands(*s, count);
    }
}

// The hair object of the strands, made by `make` (with a handle array as the output stage has).
template <typename Make> host::Object *hair(const HairSettings &s, Make &&make) {
    HostObject *object = ac_new_object();
    std::vector<HostVertex *> handles(size_t((s.segments + 1) * s.sides));
    make(object, handles.data());
    object_calc_normals_force(object);
    return host::Object::from(object);
}

TEST(ItemBlocksTest, blocks_taken_or_refused_make_the_items_of_the_one_by_one_calls) {
    struct Case {
        int sides, segments;
    };
    for (const Case c : {Case{1, 1}, Case{1, 3}, Case{2, 2}, Case{3, 1}, Case{6, 3}}) {
        for (const size_t block_vertices : {size_t(1), size_t(40), ItemBlocks::default_block_vertices}) {
            for (const BlockCall call : {object_add_block_head, &refuse}) {
                SCOPED_TRACE(std::to_string(c.sides) + " sides, " + std::to_string(c.segments) +
                             " segments, blocks of " + std::to_string(block_vertices) +
                             (call == &refuse ? ", refused" : ""));
                test::HostHarness host;
                HairSettings one, blocked;
                same_strands(one, blocked, c.sides, c.segments, 25);
                const host::Object *plain = hair(one, [&](HostObject *o, HostVertex **h) {
                    if (c.sides == 1) {
                        build_line_strands(one, o, h);
                        return;
                    }
                    for (Strand *s = one.strand_list.head; s != nullptr; s = s->next)
                        add_tube_items(one, o, h, *s);
                });
                const host::Object *in_blocks = hair(blocked, [&](HostObject *o, HostVertex **h) {
                    ItemBlocks blocks(blocked, o, h, block_vertices, call);
                    ASSERT_TRUE(blocks.ready());
                    for (Strand *s = blocked.strand_list.head; s != nullptr; s = s->next) {
                        if (c.sides == 1)
                            blocks.add_line_strand(*s);
                        else
                            blocks.add_tube_strand(*s);
                    }
                    blocks.flush();
                });
                test::expect_same_hair_object(*plain, *in_blocks);
                for (const Strand *s = blocked.strand_list.head; s != nullptr; s = s->next) {
                    EXPECT_EQ(s->tube_vertices, nullptr) << "the tube vertices go once handed over";
                }
                if (HasFailure()) return;
            }
        }
    }
}

TEST(ItemBlocksTest, line_blocks_filled_on_threads_make_the_items_of_the_one_by_one_calls) {
    // Lists long enough for threads, across many of the list's marks, in blocks that start at
    // a mark, between marks, or hold every strand; and a short list, filled on one thread.
    constexpr size_t mark = StrandList::mark_spacing;
    constexpr int threaded = int(StrandList::threaded_pass_strands) + 300;
    struct Case {
        int strands;
        size_t block_vertices;
    };
    for (const Case c : {Case{1, 40}, Case{2500, 3000}, Case{threaded, 4000}, Case{threaded, 3000},
                         Case{threaded, 16 * mark}, Case{threaded, ItemBlocks::default_block_vertices}}) {
        SCOPED_TRACE(std::to_string(c.strands) + " strands, blocks of " + std::to_string(c.block_vertices));
        test::HostHarness host;
        HairSettings one, blocked;
        same_strands(one, blocked, 1, 3, c.strands);
        const host::Object *plain = hair(one, [&](HostObject *o, HostVertex **h) { build_line_strands(one, o, h); });
        const host::Object *in_blocks = hair(blocked, [&](HostObject *o, HostVertex **h) {
            ASSERT_TRUE(build_line_strands_in_blocks(blocked, o, h, 3, c.block_vertices));
        });
        test::expect_same_hair_object(*plain, *in_blocks);
        if (HasFailure()) return;
    }
}

TEST(ItemBlocksTest, tube_blocks_written_in_place_on_threads_make_the_items_of_the_one_by_one_calls) {
    // Blocks that start at a mark, between marks, or hold every strand; refused blocks; and a
    // writer that fails on one strand, which leaves exactly the strands before it made.
    constexpr size_t mark = StrandList::mark_spacing;
    constexpr size_t all = ItemBlocks::default_block_vertices;
    constexpr size_t never = SIZE_MAX;
    struct Case {
        int strands;
        size_t block_vertices;
        bool refused;
        size_t fails_at;
    };
    for (const Case c : {Case{1, 40, false, never}, Case{3 * int(mark) + 5, 24 * 1000, false, never},
                         Case{3 * int(mark) + 5, 24 * mark, false, never}, Case{2500, all, false, never},
                         Case{2500, 24 * 300, true, never}, Case{2500, 24 * 700, false, 1500},
                         Case{2500, all, false, 0}, Case{2500, 24 * 700, true, 2499}}) {
        SCOPED_TRACE(std::to_string(c.strands) + " strands, blocks of " + std::to_string(c.block_vertices) +
                     (c.refused ? ", refused" : "") + (c.fails_at != never ? ", fails at " + std::to_string(c.fails_at) : ""));
        test::HostHarness host;
        HairSettings one, blocked;
        same_strands(one, blocked, 6, 3, c.strands);
        const size_t made = std::min(size_t(c.strands), c.fails_at);
        const host::Object *plain = hair(one, [&](HostObject *o, HostVertex **h) {
            size_t k = 0;
            for (Strand *s = one.strand_list.head; s != nullptr && k < made; s = s->next, ++k)
                add_tube_items(one, o, h, *s);
        });
        const host::Object *in_blocks = hair(blocked, [&](HostObject *o, HostVertex **h) {
            ItemBlocks blocks(blocked, o, h, c.block_vertices, c.refused ? &refuse : object_add_block_head);
            ASSERT_TRUE(blocks.ready());
            const size_t n = blocks.add_tube_strands(blocked.strand_list, 4, [&](size_t j, Strand &s, HostPoint3 *p) {
                if (j == c.fails_at) return false;
                for (int i = 0; i < s.tube_vertex_count; ++i) p[i] = {s.tube_vertices[i].x, s.tube_vertices[i].y, s.tube_vertices[i].z};
                return true;
            });
            EXPECT_EQ(n, made);
        });
        test::expect_same_hair_object(*plain, *in_blocks);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace zel
