/*
 * Compares sorted lists of object ids to tell whether the scene has changed since it was saved,
 * with a flag for edits that leave the ids alone.
 */
#include "gui/document_state.h"

#include <algorithm>

namespace zel::gui {

std::vector<uint32_t> DocumentState::live_ids(host::Scene &scene, uint32_t ignored) {
    std::vector<uint32_t> ids;
    scene.for_each_object([&](host::Object *o) {
        if (o->id != ignored) ids.push_back(o->id);
    });
    // object_edited's binary search and modified's comparison both need this order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void DocumentState::mark_saved(host::Scene &scene) {
    saved_ = live_ids(scene, 0);
    edited_ = false;
}

void DocumentState::object_edited(const host::Object &object) {
    // An object added since the save already shows as an extra id.
    if (std::binary_search(saved_.begin(), saved_.end(), object.id)) edited_ = true;
}

bool DocumentState::modified(host::Scene &scene, uint32_t ignored) const {
    if (edited_) return true;
    std::vector<uint32_t> saved = saved_;
    saved.erase(std::remove(saved.begin(), saved.end(), ignored), saved.end());
    return live_ids(scene, ignored) != saved;
}

}  // namespace zel::gui
