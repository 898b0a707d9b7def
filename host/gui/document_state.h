// Whether the scene differs from the model file it was read from or last saved to.
//
// The saved state is the set of objects in the scene then (object ids are never reused): an
// apply adds an object, undo takes it out again, so undoing back to the saved state counts as
// unmodified and redoing as modified. The window's realtime preview comes and goes without
// being part of the model, so the object it names is left out on both sides. A change to an
// object that was saved (its data field, its place in the tree) counts until the next save.
#pragma once

#include "scene/scene.h"

#include <cstdint>
#include <vector>

namespace zel::gui {

class DocumentState {
public:
    // The scene is what the file holds now.
    void mark_saved(host::Scene &scene);
    // Called before a host function changes `object`, which is in the scene.
    void object_edited(const host::Object &object);
    // Whether the scene differs from the file; `ignored` (0 for none) is the id of an object
    // to leave out, the preview's.
    bool modified(host::Scene &scene, uint32_t ignored = 0) const;

private:
    static std::vector<uint32_t> live_ids(host::Scene &scene, uint32_t ignored);
    std::vector<uint32_t> saved_;  // ids, ascending
    bool edited_ = false;
};

}  // namespace zel::gui
