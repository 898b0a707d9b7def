/*
 * Flattens the object tree into a depth-first list and builds lookup, numbering and selection on
 * it. An object's place in objects_in_order is the K of "#K", so a number holds only while the
 * tree stays as it was. The list is made anew for each lookup, not kept.
 */
#include "commands/scene_objects.h"

#include <string>

namespace zel::commands {

using host::Object;
using host::Scene;

std::vector<ObjectInOrder> objects_in_order(Scene &scene) {
    std::vector<ObjectInOrder> out;
    struct Walk {
        std::vector<ObjectInOrder> &out;
        void operator()(Object *o, int depth) {
            for (Object *c : o->children) {
                // A parent goes in before its children: a world holding A (with child B) and C
                // gives A 1, B 2, C 1.
                out.push_back({c, depth});
                (*this)(c, depth + 1);
            }
        }
    };
    Walk{out}(scene.world(), 1);
    return out;
}

// The world is not in the list, so it gives -1 too.
int object_order_index(Scene &scene, const Object *object) {
    auto all = objects_in_order(scene);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].object == object) return int(i);
    return -1;
}

const char *kind_name(host::ObjectKind kind) {
    switch (kind) {
    case host::ObjectKind::world: return "world";
    case host::ObjectKind::poly: return "poly";
    case host::ObjectKind::group: return "group";
    case host::ObjectKind::light: return "light";
    }
    return "poly";
}

ObjectSummary summarize(const Object &object, int depth) {
    ObjectSummary s;
    s.name = object.name;
    s.kind = kind_name(object.kind);
    s.depth = depth;
    s.vertices = object.vertices.size();
    for (const host::Surface *surface : object.surfaces) {
        switch (surface->type()) {
        case host::surface_polygon: ++s.polygons; break;
        case host::surface_closed_line: ++s.closed_lines; break;
        case host::surface_line: ++s.lines; break;
        default: ++s.polygons; break;  // the readers keep no other type
        }
    }
    s.has_data = object.data.has_value();
    return s;
}

std::vector<Object *> find_objects(Scene &scene, const std::string &name) {
    std::vector<Object *> out;
    for (const ObjectInOrder &o : objects_in_order(scene))
        if (o.object->name == name) out.push_back(o.object);
    return out;
}

Object *resolve_object(Scene &scene, const std::string &reference) {
    auto all = objects_in_order(scene);
    for (const ObjectInOrder &o : all)
        if (o.object->name == reference) return o.object;
    // A lone "#" is no index. The length limit leaves at most ten digits, which fit an unsigned
    // long long, so stoull does not throw.
    if (reference.size() > 1 && reference[0] == '#' &&
        reference.find_first_not_of("0123456789", 1) == std::string::npos && reference.size() < 12) {
        size_t k = std::stoull(reference.substr(1));
        if (k < all.size()) return all[k].object;
    }
    return nullptr;
}

bool select_by_names(Scene &scene, const std::vector<std::string> &names, std::string &unknown) {
    scene.select_none();
    if (names.empty()) {
        scene.select_all_polygons();
        return true;
    }
    // Objects are gathered first and selected after the loop, so an unknown name late in the list
    // leaves nothing selected.
    std::vector<Object *> chosen;
    for (const std::string &name : names) {
        // A shared name brings in all its objects; "#K" is tried only when no object has the name.
        std::vector<Object *> found = find_objects(scene, name);
        if (found.empty())
            if (Object *o = resolve_object(scene, name)) found.push_back(o);
        if (found.empty()) {
            unknown = name;
            return false;
        }
        chosen.insert(chosen.end(), found.begin(), found.end());
    }
    for (Object *o : chosen) scene.select_object(o);
    return true;
}

}  // namespace zel::commands
