/*
 * Runs one format's parser into a plain model, checks its indices, builds scene objects from it
 * and reports the outcome in a LoadResult. Parser, check and exception handlers all write to the
 * same Diagnostics, which is emptied into the result at the end.
 */
#include "io/model/model_load.h"

#include "io/model/model_folder.h"
#include "io/model/model_validate.h"
#include "io/model/scene_builder.h"

#include <new>

namespace zel::host::io {
namespace {

// The objects' texture paths start from the folder of the file they came from.
void name_texture_folder(Object &o, const std::string &folder) {
    if (o.texture) o.texture_folder = folder;
    for (Object *c : o.children) name_texture_folder(*c, folder);
}

}  // namespace

void load_parsed(const ModelParser &parse, ObjectPlace place, const std::string &file_name, bool allow_files,
                 Scene &scene, WorkMeter *meter, LoadResult &result) {
    Diagnostics diag(file_name);
    try {
        PlainModel model;
        ParallelPlan plan = ParallelPlan::for_run();
        plan.meter = meter;
        if (parse(model, diag, plan) && validate_model(model, diag)) {
            // Must follow validate_model: the builder looks vertices up by index without a range
            // check of its own.
            result.objects = build_scene_objects(model, scene, meter, plan.threads);
            const std::string folder = ModelFolder(file_name, allow_files).folder();
            for (Object *o : result.objects) name_texture_folder(*o, folder);
            // An image replaces one of the same name that the scene already holds.
            for (auto &[name, bytes] : model.images) scene.images.insert_or_assign(name, std::move(bytes));
            result.ok = true;
        }
    } catch (const PlacementOutOfRange &out) {
        const std::string rest = " beyond the range of a float; nothing was added to the scene";
        // A node is named by its index, not a line, so it goes into the text: 7 gives "nodes[7]:
        // ...".
        if (place == ObjectPlace::node)
            diag.fail_file("nodes[" + std::to_string(out.line) + "]: the transforms down to this node place vertex " +
                           std::to_string(out.vertex) + rest);
        else
            diag.fail(out.line, "the object's rot and loc place vertex " + std::to_string(out.vertex) + rest);
    } catch (const std::bad_alloc &) {
        diag.fail_file("out of memory while reading; nothing was added to the scene");
    }
    // Reached after a failure too, so warnings gathered before the error still get to the caller.
    result.error = diag.error();
    result.warnings = diag.take_warnings();
}

}  // namespace zel::host::io
