// Line hair: one object, one line surface per strand with its points as corners, normals, and
// insertion with or without the undo step.
#include "shell/generate_hair.h"

#include "plugin/plugin_scene.h"
#include "settings/hair_settings.h"
#include "support/host_fixture.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

using test::add_mesh;
using test::corners_of;
using test::strands_of;
using test::vec;

class LineOutputTest : public test::HostFixture {
protected:
    // A unit right triangle at z = 0 with 15 roots at spacing 0.25.
    void SetUp() override { add_mesh(host.scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}); }

    static void settings_for(HairSettings &s, int segments) {
        s.strands_per_unit = 4;
        s.segments = segments;
        s.random_seed = 3;
    }
};

TEST_F(LineOutputTest, one_line_surface_per_strand_corners_root_to_tip) {
    for (int segments : {1, 3}) {
        SCOPED_TRACE(segments);
        HairSettings s;
        settings_for(s, segments);
        HostObject *made = generate_hair(s, true);
        ASSERT_NE(made, nullptr);
        auto *object = host::Object::from(made);
        const auto strands = strands_of(s.strand_list);
        ASSERT_EQ(object->surfaces.size(), strands.size());
        EXPECT_EQ(object->vertices.size(), strands.size() * size_t(segments + 1));

        // Surfaces are added at the head: the last strand's surface comes first.
        for (size_t k = 0; k < strands.size(); ++k) {
            const host::Surface *surface = object->surfaces[strands.size() - 1 - k];
            EXPECT_EQ(surface->type(), host::surface_line);
            EXPECT_EQ(surface->rec.line_mark, 1);
            const auto corners = corners_of(surface);
            ASSERT_EQ(corners.size(), size_t(segments + 1));
            for (int i = 0; i <= segments; ++i) {
                EXPECT_TRUE(test::same_values(vec(corners[size_t(i)]->vertex->position), strands[k]->points[i]));
                EXPECT_EQ(corners[size_t(i)]->u, 0.0f);
                EXPECT_EQ(corners[size_t(i)]->v, 0.0f);
            }
        }
        // Vertices too: the newest first, so the first vertex is the last strand's tip.
        EXPECT_TRUE(test::same_values(vec(object->vertices.front()->rec.position),
                         strands.back()->points[segments]));
    }
}

TEST_F(LineOutputTest, final_apply_is_one_undo_step_and_preview_none) {
    HairSettings final_settings;
    settings_for(final_settings, 2);
    HostObject *final_object = generate_hair(final_settings, true);
    ASSERT_NE(final_object, nullptr);
    ASSERT_EQ(host.scene.undo_steps().size(), 1u);
    EXPECT_EQ(host.scene.undo_steps()[0].name, "zel");
    EXPECT_EQ(host.scene.undo_steps()[0].object, host::Object::from(final_object));
    EXPECT_EQ(host::Object::from(final_object)->parent, host.scene.world());

    HairSettings preview_settings;
    settings_for(preview_settings, 2);
    HostObject *preview = generate_hair(preview_settings, false);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(host.scene.undo_steps().size(), 1u);
    EXPECT_EQ(host::Object::from(preview)->parent, host.scene.world());
    EXPECT_TRUE(object_exists(preview));
    EXPECT_EQ(host.scene.live_list_cells(), 0u);
}

TEST_F(LineOutputTest, no_strands_still_makes_an_empty_object) {
    // A triangle between 0.2 and 0.8 with one strand per unit: no ray meets it.
    test::HostHarness local;
    add_mesh(local.scene, {{0.2f, 0.2f, 0}, {0.8f, 0.2f, 0}, {0.2f, 0.8f, 0}}, {{0, 1, 2}});
    HairSettings s;
    s.strands_per_unit = 1;
    HostObject *made = generate_hair(s, true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(host::Object::from(made)->vertices.empty());
    EXPECT_TRUE(host::Object::from(made)->surfaces.empty());
    EXPECT_EQ(local.scene.undo_steps().size(), 1u);
    EXPECT_TRUE(local.context.messages.empty());
}

}  // namespace
}  // namespace zel
