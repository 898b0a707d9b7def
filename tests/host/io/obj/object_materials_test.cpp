// The materials an object's drawn surfaces name, in first-use order, against a plain walk over
// the surfaces: for every block size and thread count, materials first met in a later block,
// surfaces that draw nothing, and more materials than the short list holds.
#include "io/obj/object_materials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel::host::io {
namespace {

struct Case {
    const char *what;
    std::vector<uint32_t> materials;  // one surface each
    uint32_t undrawn_every;           // every n-th surface is of a type that draws nothing (0: none)
};

std::vector<uint32_t> plain_walk(const Object &o) {
    std::vector<uint32_t> out;
    for (const Surface *s : o.surfaces)
        if ((s->is_polygon() || s->is_line()) && std::find(out.begin(), out.end(), s->material) == out.end())
            out.push_back(s->material);
    return out;
}

TEST(ObjectMaterials, first_use_order_for_every_block_size_and_thread_count) {
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 200; ++i) many.push_back((i * 37) % 41 + (i % 3) * 1000);
    const Case cases[] = {
        {"none", {}, 0},
        {"one material", {4, 4, 4, 4}, 0},
        {"material 0 first", {0, 2, 0, 1}, 0},
        {"new ones late", {1, 1, 1, 1, 1, 1, 1, 7, 1, 0, 7, 3}, 0},
        {"past the scene's materials", {5, 4000000000u, 5, 2}, 0},
        {"undrawn surfaces skipped", {9, 8, 7, 6, 5, 9, 8, 7}, 2},
        {"many materials", many, 0},
        {"many, some undrawn", many, 5},
    };
    Scene scene;
    for (const Case &c : cases) {
        Object *o = scene.new_object();
        for (size_t i = 0; i < c.materials.size(); ++i) {
            Surface *s = scene.new_surface();
            s->material = c.materials[i];
            s->flags = c.undrawn_every != 0 && i % c.undrawn_every == 1 ? 0x3u : uint32_t(surface_polygon);
            scene.add_surface_tail(o, s);
        }
        const std::vector<uint32_t> expected = plain_walk(*o);
        for (int threads : {1, 3})
            for (size_t per_block : {size_t(1), size_t(2), size_t(5), size_t(65536)})
                EXPECT_EQ(materials_in_use(*o, threads, per_block), expected)
                    << c.what << "; " << threads << " threads, blocks of " << per_block;
    }
}

}  // namespace
}  // namespace zel::host::io
