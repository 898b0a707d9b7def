// The scene's pools: items keep their address, freed ones are taken again, and a pool large
// enough to take big blocks still visits every item once, whether its pages
// are faulted in ahead on the background thread or not.
#include "scene/pool.h"

#include "support/threads_variable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zel::test {
namespace {

struct Item {
    uint64_t a, b, c;
    uint32_t d;
};

TEST(Pool, many_items_keep_distinct_addresses_and_are_all_visited) {
    // 200,000 items of 32 bytes: the chunks pass 2 MiB, where they turn into big blocks.
    host::Pool<Item> pool;
    std::vector<Item *> items;
    for (uint64_t i = 0; i < 200000; ++i) items.push_back(pool.make(Item{i, i * 3, i * 7, uint32_t(i)}));
    std::set<Item *> distinct(items.begin(), items.end());
    EXPECT_EQ(distinct.size(), items.size());
    for (uint64_t i = 0; i < items.size(); ++i) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(items[i]) % alignof(Item), 0u);
        ASSERT_EQ(items[i]->c, i * 7);  // no item overlaps another
    }
    size_t visited = 0;
    pool.for_each_slot([&](Item *item) { visited += distinct.count(item); });
    EXPECT_EQ(visited, items.size());
    EXPECT_EQ(pool.live(), items.size());
}

TEST(Pool, freed_items_are_taken_before_new_memory) {
    host::Pool<Item> pool;
    std::vector<Item *> items;
    for (int i = 0; i < 1000; ++i) items.push_back(pool.make());
    std::set<Item *> freed;
    for (size_t i = 0; i < items.size(); i += 2) {
        pool.release(items[i]);
        freed.insert(items[i]);
    }
    EXPECT_EQ(pool.live(), 500u);
    size_t reused = 0;
    for (int i = 0; i < 500; ++i) reused += freed.count(pool.make());
    EXPECT_EQ(pool.live(), 1000u);
#ifndef ZEL_POOL_DIRECT  // the sanitizer build gives each item an allocation of its own
    EXPECT_EQ(reused, 500u);
#endif
}

// A million items, through chunks of up to 16 MiB, each next one mapped ahead: with one thread
// (nothing in the background) and with four (pages faulted in ahead while items are written),
// every item keeps what was written into it, in chunks that never overlap.
TEST(Pool, items_faulted_in_ahead_keep_what_was_written) {
    for (const char *threads : {"1", "4"}) {
        SCOPED_TRACE(std::string("ZEL_THREADS=") + threads);
        test::ThreadsVariable variable(threads);
        host::Pool<Item> pool;
        std::vector<Item *> items;
        const uint64_t count = 1000000;
        for (uint64_t i = 0; i < count; ++i) {
            items.push_back(pool.make(Item{i, ~i, i * 7, uint32_t(i)}));
            if (i % 1000 == 999) pool.release(items[i - 500]), items[i - 500] = nullptr;
        }
        std::set<Item *> distinct;
        for (uint64_t i = 0; i < count; ++i) {
            if (items[i] == nullptr) continue;
            ASSERT_TRUE(distinct.insert(items[i]).second) << i;
            ASSERT_EQ(items[i]->a, i);
            ASSERT_EQ(items[i]->b, ~i);
            ASSERT_EQ(items[i]->d, uint32_t(i));
        }
        EXPECT_EQ(pool.live(), distinct.size());
    }
}

}  // namespace
}  // namespace zel::test
