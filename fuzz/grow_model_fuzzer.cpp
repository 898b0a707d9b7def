// The generator on arbitrary models: the bytes are read as an .ac file; when they load, every
// polygon surface is selected and kzel_go makes three-sided tubes over them, through the host's
// Tcl interpreter and the plug-in initialised in this process. This feeds the scan, the ray test,
// growth and extrusion with geometry no fixture has: slivers, huge and tiny coordinates,
// degenerate and non-planar polygons, shared and repeated vertices.
//
// The arguments are fixed (10 strands per unit, at most 2000 strands). The harness bounds the
// work of one input: it lays each selected triangle's grid with the plug-in's own planning
// (plan_triangle_grid) and skips a model whose rays would pass a million. After every run it
// checks what the plug-in must leave behind, as the kzel_go harness does.
#include "api/host_context.h"
#include "generate/surface_scan.h"
#include "io/model_file.h"
#include "scene/scene.h"
#include "shell/entry_points.h"
#include "shell/plugin_state.h"
#include "tcl/interpreter.h"
#include "zel_host.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr float strands_per_unit = 10.0f;  // the square root of the density below
constexpr double most_rays = 1e6;
const char *const arguments[] = {"kzel_go", "100", "100", "3", "0.5", "30", "0.01", "30", "3", "1",
                                 "20", "0", "20", "0", "2000", "0.01", "0", "0", "7", "1"};

struct GrowHost {
    zel::host::Interpreter interpreter;
    zel::host::HostContext context;
};

GrowHost *host = nullptr;

[[noreturn]] void fault(const char *what) {
    std::fprintf(stderr, "grow_model fuzzer: %s\n", what);
    std::abort();
}

// The rays the selected triangles ask for, as the scan will lay them.
double rays_of_selection() {
    double rays = 0;
    HostList *surfaces = ac_selection_get_whole_surfaces_all();
    for (HostList *s = surfaces; s != nullptr && rays <= most_rays; s = s->next) {
        HostList *triangles = surface_get_triangulations(static_cast<HostSurface *>(s->data));
        for (HostList *t = triangles; t != nullptr && rays <= most_rays; t = t->next) {
            const HostTriangle *triangle = static_cast<HostTriangle *>(t->data);
            zel::Vector3 corners[3];
            HostList *c = triangle->corners;
            for (int i = 0; i < 3 && c != nullptr; ++i, c = c->next) {
                const HostPoint3 &p = static_cast<HostCorner *>(c->data)->vertex->position;
                corners[i] = {p.x, p.y, p.z};
            }
            zel::TriangleGrid grid;
            const zel::Vector3 normal{triangle->normal.x, triangle->normal.y, triangle->normal.z};
            if (!zel::plan_triangle_grid(corners, normal, strands_per_unit, grid)) continue;
            if (grid.rows < 0 || grid.columns < 0) continue;
            rays += (double(grid.rows) + 1) * (double(grid.columns) + 1);
        }
        list_free(&triangles);
    }
    list_free(&surfaces);
    return rays;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fault("cannot silence standard output");
    host = new GrowHost;
    host->context.interp = host->interpreter.get();
    host->context.show_message = [](const std::string &) {};
    zel::host::set_current_host(&host->context);
    HostInitRecord record{nullptr, nullptr};
    AC3DPluginInit(&record);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zel::host::Scene scene;
    host->context.scene = &scene;
    int result = 0;
    const zel::host::LoadResult loaded = zel::host::load_model_text(
        std::string_view(reinterpret_cast<const char *>(data), size), "fuzz.ac", scene);
    if (loaded.ok) {
        scene.select_all_polygons();
        if (rays_of_selection() > most_rays) {
            result = -1;
        } else {
            const size_t objects = scene.object_count();
            std::vector<Tcl_Obj *> objv;
            for (const char *a : arguments) {
                objv.push_back(Tcl_NewStringObj(a, -1));
                Tcl_IncrRefCount(objv.back());
            }
            Tcl_EvalObjv(host->context.interp, int(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
            for (Tcl_Obj *o : objv) Tcl_DecrRefCount(o);

            if (scene.live_list_cells() != 0) fault("a host list was not freed");
            const size_t made = scene.object_count() - objects;
            if (made > 1) fault("more than one object made by one run");
            if (made == 1 && !host->context.messages.empty()) fault("an object made with a message");
        }
    }
    zel::preview_object = nullptr;
    std::vector<std::string>().swap(host->context.messages);
    std::vector<std::string>().swap(host->context.sent);
    std::vector<std::string>().swap(host->context.tcl_errors);
    host->context.scene = nullptr;
    return result;
}
