// The plug-in's first reading of the selected surfaces' triangles, as a run starts: the whole
// selection listed, then every surface's triangulation asked for and its list freed, on a fresh
// level-5 icosphere (20,480 triangle surfaces) whose triangles were never asked for.
// Argument: the run's threads (ZEL_THREADS), which the listing may use.
#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace zel;

void read_sphere_triangles(benchmark::State &state) {
    const std::string threads = std::to_string(state.range(0));
    setenv("ZEL_THREADS", threads.c_str(), 1);
    size_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<bench::BenchHost>();
        bench::add_sphere(host->scene, 1.0);
        state.ResumeTiming();
        HostList *surfaces = ac_selection_get_whole_surfaces_all();
        triangles = 0;
        for (HostList *c = surfaces; c != nullptr; c = c->next) {
            HostList *list = surface_get_triangulations(static_cast<HostSurface *>(c->data));
            for (HostList *t = list; t != nullptr; t = t->next) ++triangles;
            list_free(&list);
        }
        list_free(&surfaces);
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    unsetenv("ZEL_THREADS");
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(read_sphere_triangles)->Arg(1)->Arg(4)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
