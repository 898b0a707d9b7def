// Bit-for-bit comparison of two runs' strands and hair objects, for tests that hold a fast path
// against the plain one.
#pragma once

#include "plugin/plugin_scene.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace zel::test {

// Two hair objects item for item: every vertex's position and normal, and every surface's flags,
// line mark, normal and corners (the vertex by its place in the object, u, v and normal).
inline void expect_same_hair_object(const host::Object &first, const host::Object &second) {
    ASSERT_EQ(first.vertices.size(), second.vertices.size());
    for (size_t i = 0; i < first.vertices.size(); ++i) {
        ASSERT_TRUE(same_bits(vec(first.vertices[i]->rec.position),
                              vec(second.vertices[i]->rec.position)))
            << "vertex " << i;
        ASSERT_TRUE(same_bits(vec(first.vertices[i]->rec.normal), vec(second.vertices[i]->rec.normal)))
            << "vertex normal " << i;
    }
    auto places = [](const host::Object &o) {
        std::unordered_map<const HostVertex *, size_t> place;
        for (size_t i = 0; i < o.vertices.size(); ++i) place[&o.vertices[i]->rec] = i;
        return place;
    };
    const auto first_place = places(first), second_place = places(second);
    ASSERT_EQ(first.surfaces.size(), second.surfaces.size());
    for (size_t i = 0; i < first.surfaces.size(); ++i) {
        SCOPED_TRACE("surface " + std::to_string(i));
        const host::Surface &a = *first.surfaces[i], &b = *second.surfaces[i];
        ASSERT_EQ(a.flags, b.flags);
        ASSERT_EQ(a.rec.line_mark, b.rec.line_mark);
        ASSERT_TRUE(same_bits(vec(a.rec.normal), vec(b.rec.normal)));
        const auto ca = corners_of(&a), cb = corners_of(&b);
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t k = 0; k < ca.size(); ++k) {
            ASSERT_EQ(first_place.at(ca[k]->vertex), second_place.at(cb[k]->vertex)) << "corner " << k;
            ASSERT_TRUE(same_bits(ca[k]->u, cb[k]->u) && same_bits(ca[k]->v, cb[k]->v)) << "corner " << k;
            ASSERT_TRUE(same_bits(vec(ca[k]->normal), vec(cb[k]->normal))) << "corner " << k;
        }
    }
}

// The strands in list order (surface, root, root direction, every point and direction while
// they have them), then the hair objects item for item; either object may be missing, but in both runs alike.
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
        // Tubes let go of the polylines once extruded.
        ASSERT_EQ(a[k]->points == nullptr, b[k]->points == nullptr);
        if (a[k]->points == nullptr) continue;
        for (int i = 0; i <= a[k]->segment_count; ++i) {
            ASSERT_TRUE(same_bits(a[k]->points[i], b[k]->points[i]));
            ASSERT_TRUE(same_bits(a[k]->directions[i], b[k]->directions[i]));
        }
    }
    ASSERT_EQ(first_hair == nullptr, second_hair == nullptr);
    if (first_hair == nullptr) return;
    expect_same_hair_object(*first_hair, *second_hair);
}

}  // namespace zel::test
