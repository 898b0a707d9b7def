// The scene's materials as a Wavefront material library (.mtl) beside an OBJ file.
#pragma once

#include "io/text/output_buffer.h"
#include "scene/scene.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace zel::host::io {

// One library entry for every pair of a material and an object's texture that surfaces use (a
// texture belongs to an object, a material to a surface), named after the material: spaces
// become '_', and a name met again gets ".1", ".2", ... A scene without materials has one white
// "default" entry, as the .ac writer writes.
class ObjMaterials {
public:
    // The entries in the order the OBJ writer first uses them (the surfaces looked through on
    // up to `threads` threads).
    explicit ObjMaterials(Scene &scene, int threads = 1);

    // The entry that a surface of `o` with scene material `material` uses.
    const std::string &name_for(const Object &o, uint32_t material);
    bool empty() const { return entries_.empty(); }

    // newmtl, Ka, Kd, Ks, Ke, Ns (the shininess as it is, 0 to 128), d (1 - transparency),
    // illum 2, and map_Kd for a texture.
    void write_library(OutputBuffer &out) const;

private:
    struct Entry {
        uint32_t material;
        std::string texture;
        std::string name;
    };
    Scene &scene_;
    std::deque<Entry> entries_;  // names handed out stay where they are
    std::map<std::pair<uint32_t, std::string>, size_t> index_;
    std::set<std::string> taken_;
};

}  // namespace zel::host::io
