// The duplicate search. The index replays the searches and filings of a real scan of an
// icosphere, recorded once, so that only the index is timed; the plain walk and the index are
// set side by side on a small lattice, every grid point searched once and every root filed.
#include "generate/duplicates.h"
#include "generate/surface_scan.h"
#include "generate_fast/duplicate_search_indexed.h"
#include "settings/hair_settings.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using zel::bench::BenchHost;
using zel::host::Scene;

// One call of the scan to its duplicate search: the triangle's corners and the grid hit, and the
// strand filed after it when the hit was no duplicate.
struct SearchCall {
    HostVertex *corners[3];
    zel::Vector3 point;
    zel::Strand *filed;
};

// Passes a scan's calls on to an index and writes them down.
class RecordingSearch final : public zel::DuplicateSearch {
public:
    explicit RecordingSearch(const zel::HairSettings &settings)
        : DuplicateSearch(settings), index_(settings) {}
    zel::Strand *find(HostVertex *a, HostVertex *b, HostVertex *c,
                      const zel::Vector3 &point) override {
        calls.push_back({{a, b, c}, point, nullptr});
        return index_.find(a, b, c, point);
    }
    void added(zel::Strand *strand) override {
        calls.back().filed = strand;
        index_.added(strand);
    }
    std::vector<SearchCall> calls;

private:
    zel::DuplicateSearchIndexed index_;
};

// The scan of a level-5 icosphere (20,480 triangle surfaces) of `radius` at `density` strands
// per square unit, recorded. A radius of 20 at a 400th of the density gives as many strands
// twenty times further apart, as on a model built in centimetres.
struct RecordedScan {
    BenchHost host;
    zel::HairSettings settings;
    std::vector<SearchCall> calls;

    RecordedScan(double radius, double density) {
        zel::bench::add_sphere(host.scene, radius);

        settings.strands_per_unit = float(std::sqrt(density));
        settings.segments = 1;
        settings.maximum_strands = 100000000;
        RecordingSearch search(settings);
        zel::Random random(1);
        HostList *surfaces = ac_selection_get_whole_surfaces_all();
        zel::scan_surfaces(settings, surfaces, random, search);
        list_free(&surfaces);
        calls = std::move(search.calls);
    }
};

void recorded_scan(benchmark::State &state) {
    static std::map<int64_t, std::unique_ptr<RecordedScan>> scans;
    const int64_t radius = state.range(0);
    std::unique_ptr<RecordedScan> &scan = scans[radius];
    if (!scan) scan = std::make_unique<RecordedScan>(double(radius), 96525.0 / double(radius * radius));
    size_t found = 0;
    for (auto _ : state) {
        zel::HairSettings empty;  // the index's fallback walk would search this empty list
        zel::DuplicateSearchIndexed index(empty);
        // In a scan the strand that is filed was made a moment before; here it was made long
        // ago, so it is fetched ahead, to time the index and not the reading of cold strands.
        const std::vector<SearchCall> &calls = scan->calls;
        constexpr size_t ahead = 16;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (i + ahead < calls.size()) __builtin_prefetch(calls[i + ahead].filed);
            const SearchCall &c = calls[i];
            found += index.find(c.corners[0], c.corners[1], c.corners[2], c.point) != nullptr;
            if (c.filed != nullptr) index.added(c.filed);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * scan->calls.size()));
}
BENCHMARK(recorded_scan)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// A host with a flat lattice of triangles; a search for a point asks from the triangle under it.
struct Lattice {
    static constexpr int side = 64;  // quads per side, 8192 triangles
    BenchHost host;
    std::vector<zel::host::Vertex *> vertices;
    std::vector<zel::host::Surface *> surfaces;

    Lattice() {
        Scene &scene = host.scene;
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
                zel::Strand *strand = settings.strand_list.make(1);
                strand->source_surface = &s->rec;
                strand->root = point;
                settings.strand_list.append(strand);
                search.added(strand);
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (per_unit + 1) * (per_unit + 1));
}

void duplicate_index(benchmark::State &state) {
    search_lattice<zel::DuplicateSearchIndexed>(state);
}
void duplicate_walk(benchmark::State &state) { search_lattice<zel::DuplicateSearch>(state); }
BENCHMARK(duplicate_index)->Arg(100)->Arg(300);
BENCHMARK(duplicate_walk)->Arg(30)->Arg(100);

}  // namespace
