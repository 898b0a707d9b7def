/*
 * One walk over the objects collects the names they have, then a second names the unnamed, so a
 * generated name also avoids names found later in the tree.
 */
#include "io/model/export_names.h"

#include <unordered_set>

namespace zel::host::io {

ExportNames::ExportNames(Scene &scene) {
    std::unordered_set<std::string> taken;
    scene.for_each_object([&](Object *o) {
        if (!o->name.empty()) taken.insert(o->name);
    });
    // The counter is never reset: with "zel.1" taken, two unnamed objects become "zel" and
    // "zel.2".
    int next = 0;
    scene.for_each_object([&](Object *o) {
        if (!o->name.empty()) return;
        std::string name;
        do {
            name = next == 0 ? "zel" : "zel." + std::to_string(next);
            ++next;
        } while (taken.count(name) != 0);
        generated_[o] = name;
    });
}

const std::string &ExportNames::of(const Object &o) const {
    auto it = generated_.find(&o);
    return it == generated_.end() ? o.name : it->second;
}

}  // namespace zel::host::io
