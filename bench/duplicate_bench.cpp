// The duplicate search: the index against the plain walk, on a lattice of triangles with every
// grid point searched once and every found root filed, as a scan does.
#include "generate/duplicate_index.h"
#include "generate/duplicates.h"
#include "settings/hair_settings.h"

#include "api/host_context.h"
#include "scene/scene.h"
#include "tcl/interpreter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using zel::host::Scene;

// A host with a flat lattice of triangles; a search for a point asks from the triangle under it.
struct Lattice {
    static constexpr int side = 64;  // quads per side, 8192 triangles
    Scene scene;
    zel::host::Interpreter interpreter;
    zel::host::HostContext context;
    zel::host::HostContext *previous;
    std::vector<zel::host::Vertex *> vertices;
    std::vector<zel::host::Surface *> surfaces;

    Lattice() {
        context.scene = &scene;
        context.interp = interpreter.get();
        previous = zel::host::current_host();
        zel::host::set_current_host(&context);
        zel::host::Object *o = scene.new_object();
        for (int j = 0; j <= side; ++j)
            for (int i = 0; i <= side; ++i) {
                vertices.push_back(scene.new_vertex(float(i) / side, float(j) / side, 0));
                scene.add_vertex_tail(o, vertices.back());
            }
        auto at = [&](int i, int j) { return vertices[size_t(j * (side + 1) + i)]; };
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                for (auto corners : {std::array{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                     std::array{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
                    zel::host::Surface *s = scene.new_surface();
                    scene.add_surface_tail(o, s);
                    for (zel::host::Vertex *v : corners) scene.surface_add_corner(s, v, 0, 0);
                    surfaces.push_back(s);
                }
        scene.attach(scene.world(), o);
    }
    ~Lattice() { zel::host::set_current_host(previous); }
};

template <class Search> void search_lattice(benchmark::State &state) {
    static Lattice lattice;
    const int per_unit = int(state.range(0));
    for (auto _ : state) {
        zel::HairSettings settings;
        Search search(settings);
        size_t found = 0;
        for (int j = 0; j <= per_unit; ++j)
            for (int i = 0; i <= per_unit; ++i) {
                const zel::Vector3 point{float(i) / per_unit, float(j) / per_unit, 0};
                const int qi = std::min(i * Lattice::side / per_unit, Lattice::side - 1);
                const int qj = std::min(j * Lattice::side / per_unit, Lattice::side - 1);
                zel::host::Surface *s = lattice.surfaces[size_t(2 * (qj * Lattice::side + qi))];
                HostList *c = s->rec.corners;
                HostVertex *v[3];
                for (HostVertex *&vertex : v) {
                    vertex = static_cast<HostCorner *>(c->data)->vertex;
                    c = c->next;
                }
                if (search.find(v[0], v[1], v[2], point) != nullptr) {
                    ++found;
                    continue;
                }
                zel::Strand *strand = new zel::Strand(1);
                strand->source_surface = &s->rec;
                strand->root = point;
                settings.strand_list.append(strand);
                search.added(strand);
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (per_unit + 1) * (per_unit + 1));
}

void duplicate_index(benchmark::State &state) { search_lattice<zel::DuplicateIndex>(state); }
void duplicate_walk(benchmark::State &state) { search_lattice<zel::LinearDuplicateSearch>(state); }
BENCHMARK(duplicate_index)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK(duplicate_walk)->Arg(30)->Arg(100);

}  // namespace
