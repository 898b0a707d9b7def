// Whole scans with the duplicate index against scans with the plain walk, on seeded random
// scenes whose grid points fall on shared edges and corners: the same strands, in the same
// order, and the same hair object.
#include "generate_fast/duplicate_search_indexed.h"
#include "settings/hair_settings.h"
#include "shell/generate_hair.h"

#include "plugin/plugin_scene.h"
#include "support/host_fixture.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zel {
namespace {


// A height field of quads on a lattice of quarter units, so that the grid lines of 8 or 16
// strands per unit run through its vertices and along its edges. Each quad is one surface or
// two triangles; a fan of triangles shares one centre vertex; a copy of the first row sits on
// the same positions in a second object, whose roots are no duplicates of the first's.
void add_scene(host::Scene &scene, std::mt19937 &rng) {
    const int columns = 3 + int(rng() % 3), rows = 2 + int(rng() % 3);
    const float heights[] = {0.0f, 0.25f, 0.5f, -0.25f};
    auto height = [&] { return heights[rng() % 4]; };
    const bool smooth = rng() % 2 == 0;

    host::Object *field = scene.new_object();
    std::vector<host::Vertex *> lattice;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            lattice.push_back(scene.new_vertex(0.25f * float(i), height(), 0.25f * float(j)));
            scene.add_vertex_tail(field, lattice.back());
        }
    auto at = [&](int i, int j) { return lattice[size_t(j * (columns + 1) + i)]; };
    auto add_surface = [&](host::Object *o, std::initializer_list<host::Vertex *> corners) {
        host::Surface *s = scene.new_surface();
        if (smooth) s->flags |= host::surface_smooth_flag;
        scene.add_surface_tail(o, s);
        for (host::Vertex *v : corners) scene.surface_add_corner(s, v, 0, 0);
        scene.select_surface(s, true);
    };
    scene.attach(scene.world(), field);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            host::Vertex *a = at(i, j), *b = at(i + 1, j), *c = at(i + 1, j + 1), *d = at(i, j + 1);
            if (rng() % 2 == 0) {
                add_surface(field, {a, d, c, b});
            } else {
                add_surface(field, {a, d, c});
                add_surface(field, {a, c, b});
            }
        }

    // The fan: six triangles around a centre, above the field.
    host::Object *fan = scene.new_object();
    scene.attach(scene.world(), fan);
    host::Vertex *centre = scene.new_vertex(0.5f, 1.0f, 0.5f);
    scene.add_vertex_tail(fan, centre);
    std::vector<host::Vertex *> rim;
    const float ring[6][2] = {{0, 0}, {0.5f, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 0.5f}};
    for (const auto &p : ring) {
        rim.push_back(scene.new_vertex(p[0], 1.0f, p[1]));
        scene.add_vertex_tail(fan, rim.back());
    }
    for (size_t k = 0; k < rim.size(); ++k) add_surface(fan, {centre, rim[(k + 1) % rim.size()], rim[k]});

    // The copy of the first row of quads, as triangles.
    host::Object *copy = scene.new_object();
    scene.attach(scene.world(), copy);
    std::vector<host::Vertex *> twins;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= columns; ++i) {
            const HostPoint3 &p = at(i, j)->rec.position;
            twins.push_back(scene.new_vertex(p.x, p.y, p.z));
            scene.add_vertex_tail(copy, twins.back());
        }
    for (int i = 0; i < columns; ++i) {
        host::Vertex *a = twins[size_t(i)], *b = twins[size_t(i + 1)];
        host::Vertex *c = twins[size_t(columns + 2 + i)], *d = twins[size_t(columns + 1 + i)];
        add_surface(copy, {a, d, c});
        add_surface(copy, {a, c, b});
    }
    for (host::Object *o : {field, fan, copy}) object_calc_normals_force(o->handle());
}

void set_up_run(HairSettings &s, std::mt19937 &rng, unsigned seed) {
    s.strands_per_unit = rng() % 2 == 0 ? 8.0f : 16.0f;
    s.random_placement = rng() % 2 == 0 ? 0.0f : 1.0f;
    s.segments = 2;
    s.sides = rng() % 3 == 0 ? 4 : 1;
    s.random_seed = int32_t(seed);
    s.maximum_strands = 1000000;
}

struct HairRun {
    HairSettings settings;
    host::Object *hair = nullptr;
};

void grow(HairRun &r, std::mt19937 rng, unsigned seed, DuplicateSearch *search) {
    set_up_run(r.settings, rng, seed);
    Random random;
    HostObject *made = search != nullptr ? generate_hair(r.settings, false, random, *search)
                                         : generate_hair(r.settings, false);
    r.hair = host::Object::from(made);
}

void expect_same_hair(const HairRun &walked, const HairRun &indexed) {
    const auto a = test::strands_of(walked.settings.strand_list);
    const auto b = test::strands_of(indexed.settings.strand_list);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k]->source_surface, b[k]->source_surface) << "strand " << k;
        ASSERT_TRUE(test::same_bits(a[k]->root, b[k]->root)) << "strand " << k;
    }
    ASSERT_NE(walked.hair, nullptr);
    ASSERT_NE(indexed.hair, nullptr);
    ASSERT_EQ(walked.hair->vertices.size(), indexed.hair->vertices.size());
    for (size_t i = 0; i < walked.hair->vertices.size(); ++i)
        ASSERT_TRUE(test::same_bits(test::vec(walked.hair->vertices[i]->rec.position),
                              test::vec(indexed.hair->vertices[i]->rec.position)))
            << "vertex " << i;
    ASSERT_EQ(walked.hair->surfaces.size(), indexed.hair->surfaces.size());
    for (size_t i = 0; i < walked.hair->surfaces.size(); ++i) {
        const auto ca = test::corners_of(walked.hair->surfaces[i]);
        const auto cb = test::corners_of(indexed.hair->surfaces[i]);
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t c = 0; c < ca.size(); ++c) {
            ASSERT_TRUE(test::same_bits(test::vec(ca[c]->vertex->position), test::vec(cb[c]->vertex->position)));
            ASSERT_EQ(ca[c]->u, cb[c]->u);
            ASSERT_EQ(ca[c]->v, cb[c]->v);
        }
    }
}

class DefaultSearchTest : public test::HostFixture {};

TEST(ScanAgreementTest, index_and_walk_make_the_same_hair_on_seeded_scenes) {
    size_t removed = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        test::HostHarness scene_host;  // a fresh scene per seed
        std::mt19937 rng(seed);
        add_scene(scene_host.scene, rng);

        HairRun walked, indexed, kept;
        DuplicateSearch walk(walked.settings);
        grow(walked, rng, seed, &walk);
        DuplicateSearchIndexed index(indexed.settings);
        grow(indexed, rng, seed, &index);
        expect_same_hair(walked, indexed);
        if (HasFatalFailure()) return;

        kept.settings.remove_duplicates = false;
        grow(kept, rng, seed, nullptr);
        removed += test::strands_of(kept.settings.strand_list).size() -
                   test::strands_of(walked.settings.strand_list).size();
    }
    EXPECT_GT(removed, 0u) << "the scenes should have roots on shared edges";
}

TEST_F(DefaultSearchTest, the_default_search_is_the_index_and_agrees_with_the_walk) {
    std::mt19937 rng(99);
    add_scene(host.scene, rng);
    HairRun walked, chosen;
    DuplicateSearch walk(walked.settings);
    grow(walked, rng, 99, &walk);
    grow(chosen, rng, 99, nullptr);
    expect_same_hair(walked, chosen);
}

}  // namespace
}  // namespace zel
