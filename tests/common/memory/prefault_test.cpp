// Faulting pages in ahead: what is in a block stays as it was, a block written while its pages
// are asked for keeps every byte written, and forget() leaves nothing running on the owner's
// memory, so the block can be given back at once.
#include "memory/prefault.h"

#include "memory/big_blocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

namespace zel {
namespace {

TEST(Prefault, populating_keeps_what_the_pages_hold) {
    const size_t bytes = 3 * big_block_size;
    auto *block = static_cast<unsigned char *>(take_big_blocks(bytes));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < big_block_size; i += 512) block[i] = static_cast<unsigned char>(i / 512 + 1);
    const bool supported = populate_pages(block, block + bytes);
    EXPECT_EQ(supported, prefault_supported());
    for (size_t i = 0; i < big_block_size; i += 512) ASSERT_EQ(block[i], static_cast<unsigned char>(i / 512 + 1)) << i;
    for (size_t i = big_block_size; i < bytes; i += 4096) ASSERT_EQ(block[i], 0) << i;
    give_back_big_blocks(block, bytes);
}

// The owner writes block after block while asking for the ones ahead, as a pool does.
TEST(Prefault, an_owner_writing_while_pages_are_faulted_in_keeps_every_byte) {
    const size_t blocks = 16, bytes = blocks * big_block_size;
    for (int round = 0; round < 3; ++round) {
        auto *memory = static_cast<uint64_t *>(take_big_blocks(bytes));
        ASSERT_NE(memory, nullptr);
        const size_t words = bytes / sizeof(uint64_t), per_block = big_block_size / sizeof(uint64_t);
        {
            PrefaultAhead ahead;
            for (size_t w = 0; w < words; ++w) {
                if (w % (per_block / 4) == 0) ahead.ask(memory + w, memory + std::min(words, w + 2 * per_block));
                memory[w] = w * 2654435761u + 1;
            }
            ahead.forget();
            for (size_t w = 0; w < words; ++w) ASSERT_EQ(memory[w], w * 2654435761u + 1) << w;
            // Asked for again and forgotten at once: nothing is left to touch the block.
            ahead.ask(memory, memory + words);
        }
        give_back_big_blocks(memory, bytes);
    }
}

}  // namespace
}  // namespace zel
