// Every thread count, the same hair: a table of seeded scenes and settings grown by the one-thread
// run and by the parallel run at 1, 2, 3 and 8 threads, with the stages' default sizes and with
// sizes so small that bands of rows, waves, blocks of triangles, runs of strands and runs of
// tubes begin and end everywhere. Every run must make the same strands and the same hair object,
// bit for bit, show the same messages and leave the generator in the same state: the generator
// has a full period of 2^32, so the same state means the same number of draws.
#include "generate_fast/duplicate_search_indexed.h"
#include "settings/hair_settings.h"
#include "mesh_fast/item_blocks.h"
#include "shell/generate_hair.h"

#include "plugin/plugin_scene.h"
#include "plugin/same_hair.h"
#include "support/host_fixture.h"
#include "support/threads_variable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace zel {
namespace {

using host::Scene;

// Selected surfaces of one object under the world, with its normals computed once it is built.
struct SelectedMeshBuilder : test::MeshBuilder {
    SelectedMeshBuilder(Scene &s, bool smooth)
        : MeshBuilder(s, smooth ? host::surface_smooth_flag : 0) {}
    ~SelectedMeshBuilder() { select_all(); }
};

// A lattice of quarter-unit quads, whole and split in two at random, its heights on quarter
// units: at 4 to 32 strands per unit grid lines run along its edges and through its corners, so
// that duplicate roots abound on shared edges and corners.
void add_lattice(Scene &scene, std::mt19937 &rng, bool smooth, int size) {
    SelectedMeshBuilder m(scene, smooth);
    std::vector<host::Vertex *> v;
    for (int j = 0; j <= size; ++j)
        for (int i = 0; i <= size; ++i) v.push_back(m.vertex(0.25f * i, 0.25f * float(rng() % 3), 0.25f * j));
    auto at = [&](int i, int j) { return v[size_t(j * (size + 1) + i)]; };
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            if (rng() % 2) {
                m.surface({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
            } else {
                m.surface({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
                m.surface({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
            }
        }
}

// A large triangle whose grid has many rows (walked in bands), a bumpy ball of non-planar quads,
// and loose triangles of every size, some far from the origin.
void add_shapes(Scene &scene, std::mt19937 &rng, bool smooth) {
    auto uniform = [&](double lo, double hi) {
        return store(std::uniform_real_distribution<double>(lo, hi)(rng));
    };
    {
        SelectedMeshBuilder m(scene, smooth);
        m.surface({m.vertex(-1.5f, 0, -1.2f), m.vertex(1.3f, 0.2f, -1.4f), m.vertex(0.1f, -0.3f, 1.6f)});
    }
    {
        SelectedMeshBuilder m(scene, smooth);
        const int rings = 5, sectors = 8;
        std::vector<host::Vertex *> ball;
        for (int i = 0; i <= rings; ++i)
            for (int j = 0; j < sectors; ++j) {
                const double theta = M_PI * i / rings, phi = 2 * M_PI * j / sectors;
                const double r = 0.4 * (1 + 0.15 * std::uniform_real_distribution<double>(-1, 1)(rng));
                ball.push_back(m.vertex(store(2 + r * std::sin(theta) * std::cos(phi)),
                                        store(r * std::cos(theta)),
                                        store(r * std::sin(theta) * std::sin(phi))));
            }
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < sectors; ++j) {
                const int k = (j + 1) % sectors;
                m.surface({ball[size_t(i * sectors + j)], ball[size_t((i + 1) * sectors + j)],
                           ball[size_t((i + 1) * sectors + k)], ball[size_t(i * sectors + k)]});
            }
    }
    SelectedMeshBuilder m(scene, smooth);
    for (int n = 0; n < 10; ++n) {
        const double offsets[] = {0, 3, 300};
        const double sizes[] = {1, 0.1, 0.01};
        const double offset = offsets[rng() % 3], extent = sizes[rng() % 3];
        const float base[3] = {uniform(-offset, offset), uniform(-offset, offset), uniform(-offset, offset)};
        host::Vertex *v[3];
        for (host::Vertex *&corner : v)
            corner = m.vertex(store(base[0] + uniform(-extent, extent)), store(base[1] + uniform(-extent, extent)),
                              store(base[2] + uniform(-extent, extent)));
        m.surface({v[0], v[1], v[2]});
    }
}

struct Case {
    const char *name;
    bool lattice;  // else the shapes
    bool smooth;
    float strands_per_unit;
    float placement, direction, length_jitter, thickness_jitter;  // fractions
    int sides;
    bool rotate;
    bool remove_duplicates;
    int segments;
    // The strand limit: 0 for none to speak of, else this far from the run's strand count
    // (0 exactly met, 1 passed by one root) or this small.
    enum Limit { none, exact, passed, small } limit;
};

const Case cases[] = {
    {"lattice lines, jitter, duplicates", true, false, 32, 1.0f, 0.2f, 0.1f, 0, 1, true, true, 3, Case::none},
    {"lattice lines, smooth, no jitter", true, true, 16, 0, 0, 0, 0, 1, true, true, 2, Case::none},
    {"lattice lines, duplicates kept", true, false, 32, 1.0f, 0.2f, 0, 0, 1, true, false, 2, Case::none},
    {"lattice, direction jitter above 2", true, true, 16, 0.5f, 2.6f, 0.3f, 0, 1, true, true, 3, Case::none},
    {"lattice, limit met exactly", true, false, 32, 1.0f, 0.2f, 0, 0, 1, true, true, 2, Case::exact},
    {"lattice, limit passed by one", true, false, 32, 1.0f, 0.2f, 0, 0, 1, true, true, 2, Case::passed},
    {"lattice, small limit, tubes", true, false, 32, 1.0f, 0.2f, 0, 0.3f, 6, true, true, 2, Case::small},
    {"lattice tubes, thickness jitter", true, true, 8, 1.0f, 0.2f, 0.2f, 0.5f, 6, true, true, 3, Case::none},
    {"lattice ribbons without rotation", true, false, 16, 1.0f, 0.3f, 0, 0.2f, 2, false, true, 3, Case::none},
    {"lattice ribbons rotated", true, true, 16, 0, 0.3f, 0, 0, 2, true, true, 1, Case::none},
    {"shapes lines, jitter", false, false, std::sqrt(500.0f), 1.0f, 0.2f, 0.2f, 0, 1, true, true, 3, Case::none},
    {"shapes lines, smooth, direction jitter above 2", false, true, 20, 0, 3.0f, 0, 0, 1, true, true, 2, Case::none},
    {"shapes tubes, no duplicate removal", false, true, 12, 1.0f, 0.2f, 0, 0.4f, 3, true, false, 2, Case::none},
    {"shapes ribbons without rotation, limit passed", false, false, 20, 1.0f, 0.2f, 0, 0, 2, false, true, 2, Case::passed},
};

// The case's scene for a seed.
void add_scene(Scene &scene, const Case &c, unsigned seed) {
    std::mt19937 rng(seed);
    if (c.lattice)
        add_lattice(scene, rng, c.smooth, 6);
    else
        add_shapes(scene, rng, c.smooth);
}

void apply(const Case &c, unsigned seed, uint32_t maximum, HairSettings &s) {
    s.strands_per_unit = c.strands_per_unit;
    s.random_placement = c.placement;
    s.random_direction = c.direction;
    s.random_length = c.length_jitter;
    s.random_thickness = c.thickness_jitter;
    s.thickness = 0.02f;
    s.sides = c.sides;
    s.rotate_strands = c.rotate;
    s.remove_duplicates = c.remove_duplicates;
    s.segments = c.segments;
    s.gravity = {0.05f, -0.2f, 0.01f};
    s.random_seed = int32_t(seed * 2654435761u);
    s.maximum_strands = maximum;
}

struct Grown {
    HairSettings settings;
    host::Object *hair = nullptr;
    std::vector<std::string> messages;
    uint32_t generator = 0;
};

using Grow = std::function<HostObject *(HairSettings &, Random &)>;

void grow(test::HostHarness &host, const Case &c, unsigned seed, uint32_t maximum, const Grow &how,
          Grown &out) {
    apply(c, seed, maximum, out.settings);
    host.context.messages.clear();
    Random random;
    out.hair = host::Object::from(how(out.settings, random));
    out.messages = host.context.messages;
    out.generator = random.state();
}

// The one-thread run: the windowed scan with the indexed search, or no search.
HostObject *grow_serial(HairSettings &s, Random &random) {
    if (!s.remove_duplicates) {
        DuplicateSearch duplicates(s);
        return generate_hair(s, false, random, duplicates);
    }
    DuplicateSearchIndexed duplicates(s);
    return generate_hair(s, false, random, duplicates);
}

ParallelSizes tiny_sizes() {
    ParallelSizes sizes;
    sizes.scan.block_triangles = 3;
    sizes.scan.wave_rays = 40;
    sizes.scan.chunk_rays = 7;
    sizes.scan.strands_per_chunk = 3;
    sizes.tube_run_vertices = 20;
    sizes.item_block_vertices = 30;
    return sizes;
}

TEST(ThreadCountsTest, every_thread_count_makes_the_hair_of_one_thread) {
    for (const Case &c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            test::HostHarness host;
            add_scene(host.scene, c, seed);

            // The limit relative to what a run without one makes.
            uint32_t maximum = 100000000;
            if (c.limit != Case::none) {
                Grown unlimited;
                grow(host, c, seed, maximum, grow_serial, unlimited);
                const uint32_t made = uint32_t(test::strands_of(unlimited.settings.strand_list).size());
                ASSERT_GT(made, 50u);
                maximum = c.limit == Case::exact ? made : c.limit == Case::passed ? made - 1 : 40;
            }

            Grown one;
            grow(host, c, seed, maximum, grow_serial, one);
            ASSERT_EQ(one.hair == nullptr, c.limit == Case::passed || c.limit == Case::small);
            ASSERT_GT(test::strands_of(one.settings.strand_list).size(), 10u);

            for (const bool tiny : {false, true})
                for (const int threads : {1, 2, 3, 8}) {
                    SCOPED_TRACE(std::to_string(threads) + (tiny ? " threads, tiny sizes" : " threads"));
                    const ParallelSizes sizes = tiny ? tiny_sizes() : ParallelSizes{};
                    Grown many;
                    grow(host, c, seed, maximum,
                         [&](HairSettings &s, Random &random) {
                             return generate_hair_parallel(s, false, random, threads, nullptr, sizes);
                         },
                         many);
                    EXPECT_EQ(many.messages, one.messages);
                    EXPECT_EQ(many.generator, one.generator);
                    test::expect_same_strands_and_hair(one.settings.strand_list, one.hair,
                                                       many.settings.strand_list, many.hair);
                    if (HasFailure()) return;
                }
        }
    }
}

// The hair object's items made through the host's block extension, on one thread and on three,
// against the one-by-one calls that the modeller takes.
TEST(ThreadCountsTest, the_block_calls_make_the_hair_of_the_one_by_one_calls) {
    ASSERT_TRUE(host_item_blocks_available());
    for (const Case &c : cases) {
        if (c.limit != Case::none) continue;  // no object is made past the limit
        for (unsigned seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            test::HostHarness host;
            add_scene(host.scene, c, seed);
            const uint32_t maximum = 100000000;

            Grown one_by_one;
            {
                test::EnvironmentVariable plain("ZEL_PLAIN_CALLS", "1");
                ASSERT_FALSE(host_item_blocks_available());
                grow(host, c, seed, maximum, grow_serial, one_by_one);
            }
            ASSERT_NE(one_by_one.hair, nullptr);
            const Grow blocks[] = {grow_serial, [](HairSettings &s, Random &random) {
                                       return generate_hair_parallel(s, false, random, 3, nullptr,
                                                                     tiny_sizes());
                                   }};
            for (const Grow &how : blocks) {
                Grown in_blocks;
                grow(host, c, seed, maximum, how, in_blocks);
                EXPECT_EQ(in_blocks.messages, one_by_one.messages);
                EXPECT_EQ(in_blocks.generator, one_by_one.generator);
                test::expect_same_strands_and_hair(one_by_one.settings.strand_list, one_by_one.hair,
                                                   in_blocks.settings.strand_list, in_blocks.hair);
                if (HasFailure()) return;
            }
        }
    }
}

}  // namespace
}  // namespace zel
