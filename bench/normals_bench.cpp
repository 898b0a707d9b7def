// The normals of a block of six-sided tubes as the host's block call makes them: found with an
// index of the block made for the call while its vertex users are not linked, against the same
// object once its users are linked into their rings (arguments: the threads); and the linking,
// which runs on the calling thread.
#include "scene/scene.h"
#include "threads/thread_count.h"
#include "topology/normals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace zel;

// 40,000 tubes of 3 segments and 6 sides: a million vertices and 720,000 quads, one block.
host::Object *add_tubes(host::Scene &scene) {
    constexpr int tubes = 40000, segments = 3, sides = 6;
    std::vector<HostPoint3> positions;
    std::vector<HostBlockCorner> corners;
    for (int t = 0; t < tubes; ++t) {
        const uint32_t first = uint32_t(positions.size());
        const float x = float(t % 200), y = float(t / 200);
        for (int ring = 0; ring <= segments; ++ring)
            for (int i = 0; i < sides; ++i) {
                const double a = i * 6.283185307179586 / sides;
                positions.push_back({x + 0.1f * float(std::cos(a)), y + 0.1f * float(std::sin(a)), float(ring)});
            }
        for (int ring = 0; ring < segments; ++ring)
            for (int i = 0; i < sides; ++i) {
                const uint32_t a = first + uint32_t(ring * sides + i), n = first + uint32_t(ring * sides + (i + 1) % sides);
                corners.push_back({a + sides, 0, 1});
                corners.push_back({n + sides, 1, 1});
                corners.push_back({n, 1, 0});
                corners.push_back({a, 0, 0});
            }
    }
    host::Object *o = scene.new_object();
    host::ItemBlock block;
    block.positions = positions.data();
    block.vertices = positions.size();
    block.corners = corners.data();
    block.surfaces = corners.size() / 4;
    block.corners_per_surface = 4;
    scene.add_block_head(o, block, run_thread_count());
    return o;
}

void normals(benchmark::State &state, bool linked) {
    host::Scene scene;
    host::Object *o = add_tubes(scene);
    if (linked) scene.link_users(o);
    for (auto _ : state) host::compute_normals(*o, int(state.range(0)));
    state.counters["user cells"] = double(scene.live_user_cells());
}

void normals_of_an_unlinked_block(benchmark::State &state) { normals(state, false); }
void normals_of_linked_users(benchmark::State &state) { normals(state, true); }

void linking_a_block(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            host::Scene scene;
            host::Object *o = add_tubes(scene);
            state.ResumeTiming();
            scene.link_users(o);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

BENCHMARK(normals_of_an_unlinked_block)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(normals_of_linked_users)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(linking_a_block)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
