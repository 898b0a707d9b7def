#include "scene/hair_objects.h"

#include "scene/item_range.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <cctype>
#include <string_view>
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
// hair object to look at one polygon would cost it a tenth of its memory. Strands are made one
// after another, so a tube's neighbours come right after its first polygon and are looked at
// first; ribbons, whose vertices have two users, need the whole block, counted on every thread.
bool has_vertex_of_three_users(const Object &object, const Surface &s, size_t at, size_t block_start,
                               size_t block_surfaces) {
    std::vector<const HostVertex *> corners;
    for (const HostList *cell = s.rec.corners; cell; cell = cell->next)
        corners.push_back(static_cast<const HostCorner *>(cell->data)->vertex);
    auto count_users = [&](size_t begin, size_t end, std::vector<size_t> &users) {
        for_each_in(object.surfaces, block_start + begin, block_start + end, [&](const Surface *u) {
            for (size_t k = 0; k < corners.size(); ++k) users[k] += names(*u, corners[k]) ? 1 : 0;
        });
    };
    auto any_three = [](const std::vector<size_t> &users) {
        return std::any_of(users.begin(), users.end(), [](size_t n) { return n >= 3; });
    };

    constexpr size_t near = 4096;
    const size_t head = std::min(block_surfaces, at - block_start + near);
    std::vector<size_t> users(corners.size(), 0);
    count_users(0, head, users);
    if (any_three(users)) return true;

    constexpr size_t surfaces_per_chunk = 16384;
    const size_t rest = block_surfaces - head;
    std::vector<std::vector<size_t>> of_chunk(chunk_count(rest, surfaces_per_chunk), std::vector<size_t>(corners.size(), 0));
    parallel_for(rest, surfaces_per_chunk, run_thread_count(), [&](size_t begin, size_t end) {
        count_users(head + begin, head + end, of_chunk[begin / surfaces_per_chunk]);
    });
    for (const std::vector<size_t> &chunk : of_chunk)
        for (size_t k = 0; k < corners.size(); ++k) users[k] += chunk[k];
    return any_three(users);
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
            if (i < block_start + b->surfaces) return has_vertex_of_three_users(object, s, i, block_start, b->surfaces);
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
