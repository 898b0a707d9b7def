// Big blocks: one block and several come aligned to 2 MiB,
// zero-filled, all of them writable, and fresh again after a used one is given back.
#include "memory/big_blocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zel {
namespace {

TEST(BigBlocksTest, blocks_are_aligned_zero_filled_and_fresh_after_being_given_back) {
    const size_t sizes[] = {big_block_size, big_block_size, 3 * big_block_size};
    for (int round = 0; round < 2; ++round) {
        void *blocks[3];
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", blocks " << k);
            blocks[k] = take_big_blocks(sizes[k]);
            ASSERT_NE(blocks[k], nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[k]) % big_block_size, 0u);
            const std::byte *bytes = static_cast<const std::byte *>(blocks[k]);
            for (size_t i = 0; i < sizes[k]; i += 4093) ASSERT_EQ(bytes[i], std::byte(0)) << i;
            ASSERT_EQ(bytes[sizes[k] - 1], std::byte(0));
            std::memset(blocks[k], 0xA5, sizes[k]);  // a used block, to be given back
        }
        for (size_t k = 0; k < 3; ++k) give_back_big_blocks(blocks[k], sizes[k]);
    }
    give_back_big_blocks(nullptr, big_block_size);
}

TEST(BigBlocksTest, a_size_between_blocks_takes_whole_blocks_and_none_takes_nothing) {
    void *blocks = take_big_blocks(big_block_size + 1);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks) % big_block_size, 0u);
    std::memset(blocks, 0xA5, 2 * big_block_size);  // all of both blocks is ours to write
    give_back_big_blocks(blocks, big_block_size + 1);
    EXPECT_EQ(take_big_blocks(0), nullptr);
    EXPECT_EQ(take_big_blocks(SIZE_MAX), nullptr);
}

}  // namespace
}  // namespace zel
