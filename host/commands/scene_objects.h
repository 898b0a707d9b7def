// The scene's objects as the commands name, list and select them: plain functions on the host's
// Scene, with no Tcl. The ::host commands and the command line's subcommands use these.
#pragma once

#include "scene/scene.h"

#include <string>
#include <vector>

namespace zel::commands {

// Every object below the world, depth first, with its depth (1 for the world's children).
struct ObjectInOrder {
    host::Object *object;
    int depth;
};
std::vector<ObjectInOrder> objects_in_order(host::Scene &scene);

// Index of `object` among objects_in_order, or -1.
int object_order_index(host::Scene &scene, const host::Object *object);

struct ObjectSummary {
    std::string name;
    std::string kind;  // "world", "poly", "group", "light"
    int depth = 0;
    size_t vertices = 0;
    size_t polygons = 0;
    size_t closed_lines = 0;
    size_t lines = 0;
    bool has_data = false;
};
const char *kind_name(host::ObjectKind kind);
ObjectSummary summarize(const host::Object &object, int depth);

// The objects named `name`, in scene order (names need not be unique).
std::vector<host::Object *> find_objects(host::Scene &scene, const std::string &name);

// The object that `reference` names: the first object of that name, or, when no object has that
// name, "#K" for the K-th object of objects_in_order counting from 0. Null when none.
host::Object *resolve_object(host::Scene &scene, const std::string &reference);

// Selects the polygon surfaces of every object named in `names` (after clearing the selection),
// or every polygon surface when `names` is empty. Names are resolved as by resolve_object.
// Returns false with the first unknown name in `unknown`; the selection is then empty.
bool select_by_names(host::Scene &scene, const std::vector<std::string> &names, std::string &unknown);

}  // namespace zel::commands
