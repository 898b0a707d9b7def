// Bit-for-bit comparison of two runs' strands and hair objects, for tests that hold a fast path
// against the plain one.
#pragma once

#include "plugin/plugin_scene.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

namespace zel::test {

// The strands in list order (surface, root, root direction, every point and direction), then
// the hair objects' vertex positions; either object may be missing, but in both runs alike.
inline void expect_same_strands_and_hair(const StrandList &first, const host::Object *first_hair,
                                         const StrandList &second, const host::Object *second_hair) {
    const auto a = strands_of(first);
    const auto b = strands_of(second);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(a[k]->source_surface, b[k]->source_surface);
        ASSERT_TRUE(same_bits(a[k]->root, b[k]->root));
        ASSERT_TRUE(same_bits(a[k]->root_direction, b[k]->root_direction));
        ASSERT_EQ(a[k]->segment_count, b[k]->segment_count);
        for (int i = 0; i <= a[k]->segment_count; ++i) {
            ASSERT_TRUE(same_bits(a[k]->points[i], b[k]->points[i]));
            ASSERT_TRUE(same_bits(a[k]->directions[i], b[k]->directions[i]));
        }
    }
    ASSERT_EQ(first_hair == nullptr, second_hair == nullptr);
    if (first_hair == nullptr) return;
    ASSERT_EQ(first_hair->vertices.size(), second_hair->vertices.size());
    for (size_t i = 0; i < first_hair->vertices.size(); ++i)
        ASSERT_TRUE(same_bits(vec(first_hair->vertices[i]->rec.position),
                              vec(second_hair->vertices[i]->rec.position)))
            << "vertex " << i;
}

}  // namespace zel::test
