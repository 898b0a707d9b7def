#include "scene/hair_objects.h"

#include <cctype>
#include <string_view>

namespace zel::host {
namespace {

// What the plug-in writes at the start of the data field, and the name of its undo step.
constexpr std::string_view settings_header = "// Zel settings";
constexpr std::string_view hair_name = "zel";

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool has_polygon(const Object &object) {
    for (const Surface *s : object.surfaces)
        if (s->is_polygon()) return true;
    return false;
}

}  // namespace

bool is_grown_hair(const Scene &scene, const Object &object) {
    if (object.data && object.data->compare(0, settings_header.size(), settings_header) == 0) return true;
    for (const UndoStep &step : scene.undo_steps())
        if (step.object == &object && step.name == hair_name) return true;
    return false;
}

bool is_closed_around(const Object &object) {
    for (const Surface *s : object.surfaces) {
        if (!s->is_polygon()) continue;
        for (const HostList *cell = s->rec.corners; cell; cell = cell->next) {
            const Vertex &v = *vertex_of(static_cast<const HostCorner *>(cell->data)->vertex);
            int users = 0;
            for (const Surface *u : users_of(v)) users += u != nullptr;
            if (users >= 3) return true;
        }
        return false;  // the first polygon decides: hair is made of strands alike
    }
    return false;
}

bool is_hair_object(const Scene &scene, const Object &object) {
    return starts_with_no_case(object.name, hair_name) || is_grown_hair(scene, object);
}

bool is_ribbon_hair(const Scene &scene, const Object &object) {
    return is_grown_hair(scene, object) && has_polygon(object) && !is_closed_around(object);
}

}  // namespace zel::host
