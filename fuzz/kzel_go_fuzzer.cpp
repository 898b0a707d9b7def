// kzel_go fed arbitrary texts against a small scene, through the host's Tcl interpreter and the
// plug-in initialised in this process.
//
// The input is split at line feeds into texts. Texts 1 to 19 are the arguments of kzel_go (fewer
// texts make a shorter call); text 20, when present, is first given to kzel_set_save_options and
// text 21 to kzel_sync_realtime. The scene is two objects a hundredth of a unit across, so the
// grid gives at most about 40000 rays per triangle; an input whose strand count, segments and
// sides could still ask for more than the harness's budget (generate_budget.h) is skipped.
//
// After every input the harness checks what the plug-in must leave behind: every host list it
// was given is freed, at most one new object exists, and an object comes only with no message.
// The new object is then deleted, so every input meets the same scene.
#include "generate_budget.h"

#include "api/host_context.h"
#include "scene/scene.h"
#include "shell/entry_points.h"
#include "shell/plugin_state.h"
#include "tcl/interpreter.h"
#include "zel_host.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZEL_FUZZ_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEL_FUZZ_LEAK_CHECK 1
#endif
#endif
#ifdef ZEL_FUZZ_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using zel::host::Object;
using zel::host::Scene;

struct FuzzHost {
    Scene scene;
    zel::host::Interpreter interpreter;
    zel::host::HostContext context;
    size_t base_objects = 0;
    zel::fuzz::ScanScene scan;
};

FuzzHost *host = nullptr;

// One object under the world with its polygons selected.
void add_selected_mesh(Scene &scene, const std::vector<HostPoint3> &points,
                       const std::vector<std::vector<int>> &faces, bool smooth) {
    Object *object = scene.new_object();
    std::vector<zel::host::Vertex *> vertices;
    for (const HostPoint3 &p : points) {
        vertices.push_back(scene.new_vertex(p.x, p.y, p.z));
        scene.add_vertex_tail(object, vertices.back());
    }
    std::vector<zel::host::Surface *> surfaces;
    for (const std::vector<int> &face : faces) {
        zel::host::Surface *s = scene.new_surface();
        if (smooth) s->flags |= zel::host::surface_smooth_flag;
        scene.add_surface_tail(object, s);
        for (int index : face) scene.surface_add_corner(s, vertices[size_t(index)], 0, 0);
        surfaces.push_back(s);
    }
    scene.attach(scene.world(), object);
    object_calc_normals_force(object->handle());
    for (zel::host::Surface *s : surfaces) scene.select_surface(s, true);
}

[[noreturn]] void fault(const char *what) {
    std::fprintf(stderr, "kzel_go fuzzer: %s\n", what);
    std::abort();
}

void run_command(Tcl_Interp *interp, const char *name, const std::vector<std::string> &texts,
                 size_t first, size_t count) {
    std::vector<Tcl_Obj *> objv;
    objv.push_back(Tcl_NewStringObj(name, -1));
    for (size_t i = first; i < first + count; ++i)
        objv.push_back(Tcl_NewStringObj(texts[i].data(), int(texts[i].size())));
    for (Tcl_Obj *o : objv) Tcl_IncrRefCount(o);
    Tcl_EvalObjv(interp, int(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj *o : objv) Tcl_DecrRefCount(o);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Validation messages of preview runs go to standard output; the fuzzer reports on stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fault("cannot silence standard output");

    host = new FuzzHost;
    host->context.scene = &host->scene;
    host->context.interp = host->interpreter.get();
    host->context.show_message = [](const std::string &) {};
    zel::host::set_current_host(&host->context);

    // A flat square of two triangles sharing an edge (duplicates on the edge), and a smooth,
    // tilted quad that the host triangulates (interpolated normals).
    add_selected_mesh(host->scene, {{0, 0, 0}, {0.01f, 0, 0}, {0.01f, 0, 0.01f}, {0, 0, 0.01f}},
                      {{0, 1, 2}, {0, 2, 3}}, false);
    add_selected_mesh(host->scene,
                      {{1, 1, 1}, {1.01f, 1.002f, 1}, {1.01f, 1.008f, 1.01f}, {1, 1.004f, 1.01f}},
                      {{0, 1, 2, 3}}, true);
    host->scan = {4, 0.0101};
    host->base_objects = host->scene.object_count();

    HostInitRecord record{nullptr, nullptr};
    AC3DPluginInit(&record);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The texts, split at line feeds.
    std::vector<std::string> texts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            texts.emplace_back();
        else
            texts.back().push_back(char(data[i]));
    }
    const size_t arguments = texts.size() < 19 ? texts.size() : 19;
    if (arguments == 19) {
        std::vector<char *> argv{nullptr};
        for (size_t i = 0; i < 19; ++i) argv.push_back(texts[i].data());
        if (!zel::fuzz::generate_work_fits(argv.data(), host->scan, {})) return -1;
    }

    Scene &scene = host->scene;
    Tcl_Interp *interp = host->interpreter.get();
    if (texts.size() > 19) run_command(interp, "kzel_set_save_options", texts, 19, 1);
    if (texts.size() > 20) run_command(interp, "kzel_sync_realtime", texts, 20, 1);
    run_command(interp, "kzel_go", texts, 0, arguments);

    // What every run must leave behind.
    if (scene.live_list_cells() != 0) fault("a host list was not freed");
    const size_t made = scene.object_count() - host->base_objects;
    if (made > 1) fault("more than one object made by one run");
    if (made == 1 && !host->context.messages.empty()) fault("an object made with a message");

    // The same scene for the next input.
    // The two base objects come first in the world; anything after them is new.
    std::vector<Object *> extra;
    size_t index = 0;
    for (Object *o : scene.world()->children)
        if (index++ >= 2) extra.push_back(o);
    for (Object *o : extra) scene.destroy_object(o);
    // Undone or detached objects are not under the world; the plug-in makes none of those.
    if (scene.object_count() != host->base_objects) fault("an object made outside the world");
    zel::preview_object = nullptr;
    zel::save_settings = false;
    scene.reclaim_deleted();
    // Everything this input made is given back before it ends, so that the fuzzer's leak check
    // (which runs whenever an input allocates more than it frees) only runs for real leaks.
    std::vector<std::string>().swap(host->context.messages);
    std::vector<std::string>().swap(host->context.sent);
    std::vector<std::string>().swap(host->context.tcl_errors);

    // The host and Tcl keep caches that grow now and then, which would make libFuzzer's own
    // leak check (run after every input that allocates more than it frees) run after most
    // inputs; scripts/fuzz.sh turns that off for this target, and the harness looks for
    // leaks itself every 256 inputs.
#ifdef ZEL_FUZZ_LEAK_CHECK
    static unsigned inputs = 0;
    if (++inputs % 256 == 0 && __lsan_do_recoverable_leak_check() != 0) fault("memory leaked");
#endif
    return 0;
}
