// The scene's pools: items keep their address, freed ones are taken again, and a pool large
// enough to take chunks of whole huge pages still visits every item once.
#include "scene/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace zel::test {
namespace {

struct Item {
    uint64_t a, b, c;
    uint32_t d;
};

TEST(Pool, many_items_keep_distinct_addresses_and_are_all_visited) {
    // 200,000 items of 32 bytes: the chunks pass 2 MiB, where they turn into huge pages.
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

}  // namespace
}  // namespace zel::test
