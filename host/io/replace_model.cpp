#include "io/replace_model.h"

#include <vector>

namespace zel::host {

namespace {

void shift_materials(Object &o, uint32_t by) {
    for (Surface *s : o.surfaces) s->material = s->material >= by ? s->material - by : 0;
    for (Object *c : o.children) shift_materials(*c, by);
}

}  // namespace

LoadResult replace_model(const std::string &path, Scene &scene) {
    const size_t old_materials = scene.materials.size();
    const std::vector<Object *> old = scene.world()->children;
    std::vector<Object *> redo_only;
    for (const UndoStep &step : scene.redo_steps())
        if (scene.is_known(step.object) && !scene.is_live(step.object)) redo_only.push_back(step.object);

    // The images the old file carried go with it; the new file brings its own.
    std::map<std::string, std::string> old_images = std::move(scene.images);
    scene.images.clear();
    LoadResult result = load_model(path, scene);
    if (!result.ok) {
        scene.images = std::move(old_images);
        return result;
    }

    for (Object *o : redo_only)
        if (scene.is_known(o) && !scene.is_live(o)) scene.destroy_object(o);
    for (Object *o : old) scene.destroy_object(o);
    // The file's materials came after the old ones; its surfaces name them from there.
    scene.materials.erase(scene.materials.begin(), scene.materials.begin() + std::ptrdiff_t(old_materials));
    for (Object *o : result.objects) shift_materials(*o, uint32_t(old_materials));
    scene.current_material = 0;  // the new file's first, as for any file opened
    scene.material_chosen = false;
    return result;
}

}  // namespace zel::host
