#include "scene/hair_objects.h"

#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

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

bool names(const Surface &s, const HostVertex *v) {
    for (const HostList *cell = s.rec.corners; cell; cell = cell->next)
        if (static_cast<const HostCorner *>(cell->data)->vertex == v) return true;
    return false;
}

// Whether a vertex of `s` has three users or more, for a polygon of a block whose users are not
// linked: they are surfaces of the block, whose corners name only its vertices. Linking a whole
// hair object to look at one polygon would cost it a tenth of its memory.
bool has_vertex_of_three_users(const Object &object, const Surface &s, size_t block_start, size_t block_surfaces) {
    std::vector<std::pair<const HostVertex *, int>> users;  // per corner of s
    for (const HostList *cell = s.rec.corners; cell; cell = cell->next)
        users.emplace_back(static_cast<const HostCorner *>(cell->data)->vertex, 0);
    const auto first = object.surfaces.begin() + std::ptrdiff_t(block_start);
    for (auto it = first; it != first + std::ptrdiff_t(block_surfaces); ++it)
        for (auto &[v, count] : users)
            if (names(**it, v) && ++count >= 3) return true;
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
    for (size_t i = 0; i < object.surfaces.size(); ++i) {
        const Surface &s = *object.surfaces[i];
        if (!s.is_polygon()) continue;
        // The first polygon decides: hair is made of strands alike.
        size_t block_start = 0;
        for (auto b = object.unlinked_blocks.rbegin(); b != object.unlinked_blocks.rend(); ++b) {
            if (i < block_start + b->surfaces) return has_vertex_of_three_users(object, s, block_start, b->surfaces);
            block_start += b->surfaces;
        }
        for (const HostList *cell = s.rec.corners; cell; cell = cell->next) {
            const Vertex &v = *vertex_of(static_cast<const HostCorner *>(cell->data)->vertex);
            int users = 0;
            for (const Surface *u : linked_users_of(v)) users += u != nullptr;
            if (users >= 3) return true;
        }
        return false;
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
