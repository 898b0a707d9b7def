// The ray test, strand growth and tube extrusion, each on seeded inputs.
#include "generate/growth.h"
#include "geometry/vector.h"
#include "mesh/tube_extrusion.h"
#include "settings/hair_settings.h"
#include "strand/strand.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using zel::Vector3;

// Rays along z through a grid over one triangle, as the scan casts them: most miss.
void ray_test(benchmark::State &state) {
    const float triangle[9] = {0.1f, 0.2f, 1.0f, 0.9f, 0.3f, 1.2f, 0.4f, 0.8f, 0.9f};
    std::vector<Vector3> origins;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) origins.push_back({r / 32.0f, c / 32.0f, -1.0f});
    const Vector3 direction{0, 0, 1};
    size_t hits = 0;
    for (auto _ : state) {
        for (const Vector3 &o : origins) {
            Vector3 hit;
            hits += zel::intersect_ray_triangle(o, direction, triangle, hit) == zel::ray_hit;
            benchmark::DoNotOptimize(hit);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations() * origins.size()));
}
BENCHMARK(ray_test);

// Growth of a three-segment strand with direction jitter and gravity.
void growth(benchmark::State &state) {
    zel::HairSettings settings;
    settings.segments = int(state.range(0));
    zel::Random random(7);
    zel::Strand strand(uint16_t(settings.segments));
    const Vector3 normal{0.0f, 0.6f, 0.8f};
    for (auto _ : state) {
        zel::grow_strand(settings, strand, {0.5f, 0.25f, 1.0f}, normal, random);
        benchmark::DoNotOptimize(strand.points[settings.segments]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(growth)->Arg(3)->Arg(10);

// Extrusion of a grown strand into a six-sided tube.
void extrusion(benchmark::State &state) {
    zel::HairSettings settings;
    settings.segments = 3;
    zel::Random random(11);
    zel::Strand strand(3);
    zel::grow_strand(settings, strand, {0.5f, 0.25f, 1.0f}, {0.0f, 0.6f, 0.8f}, random);
    const int sides = int(state.range(0));
    for (auto _ : state) {
        zel::extrude_strand(strand, sides, 0.01f, 0.3f);
        benchmark::DoNotOptimize(strand.tube_vertices);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(extrusion)->Arg(3)->Arg(6)->Arg(12);

}  // namespace
