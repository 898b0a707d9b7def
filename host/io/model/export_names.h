// A name for every object, for the formats whose readers need one to keep objects apart
// (glTF nodes, OBJ's `o` lines): an object's own name, or for an unnamed object a stable name
// of its own. The hair object that the plug-in adds has no name: the first unnamed object is
// "zel", later ones "zel.1", "zel.2", ... in tree order, skipping names that objects have.
#pragma once

#include "scene/scene.h"

#include <string>
#include <unordered_map>

namespace zel::host::io {

class ExportNames {
public:
    explicit ExportNames(Scene &scene);
    const std::string &of(const Object &o) const;

private:
    std::unordered_map<const Object *, std::string> generated_;
};

}  // namespace zel::host::io
