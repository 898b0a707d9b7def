/*
 * Makes one label for each object, in the order of objects_in_order, from the names along its
 * path, and numbers labels that would be alike.
 */
#include "gui/object_labels.h"

#include "commands/scene_objects.h"
#include "render/scene_draw.h"

#include <map>

namespace zel::gui {

std::vector<std::string> object_labels(host::Scene &scene) {
    const std::vector<commands::ObjectInOrder> objects = commands::objects_in_order(scene);
    std::vector<std::string> labels;
    labels.reserve(objects.size());
    // Depth first: the label of each object's parent is the last one made at the depth above.
    std::vector<std::string> path;
    for (const commands::ObjectInOrder &o : objects) {
        std::string name = o.object->name;
        if (name.empty()) name = render::is_hair_object(scene, *o.object) ? "(hair)" : "(unnamed)";
        // Drops what earlier branches left: after "a/b" at depth 2, an object c at depth 1 empties
        // the path and becomes "c".
        path.resize(size_t(o.depth - 1));
        path.push_back(path.empty() ? name : path.back() + "/" + name);
        labels.push_back(path.back());
    }
    std::map<std::string, int> total, seen;
    // Totals are needed before numbering, so that the first of two alike gets "(1)" as well.
    for (const std::string &l : labels) ++total[l];
    for (std::string &l : labels) {
        if (total[l] < 2) continue;
        const int k = ++seen[l];
        l += " (" + std::to_string(k) + ")";
    }
    return labels;
}

}  // namespace zel::gui
