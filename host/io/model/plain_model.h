// A model file as read, before it becomes part of a scene: plain values, no host items.
//
// The readers fill it, validate_model checks it, build_scene_objects turns it into scene objects.
// Vertex positions are as in the file (local to their object); rot and loc are kept apart.
#pragma once

#include "memory/big_block_allocator.h"
#include "scene/scene.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zel::host::io {

// The arrays of a model that may hold millions of items: big ones in whole huge pages.
template <class T> using PlainArray = std::vector<T, BigBlockAllocator<T>>;

struct PlainRef {
    uint32_t vertex = 0;  // index into the object's vertices
    float u = 0, v = 0;
    uint32_t line = 0;    // where it was read, for messages
};

struct PlainSurface {
    uint32_t flags = 0;     // type in the low four bits, smooth and two-sided flags
    uint32_t material = 0;  // index into PlainModel::materials
    uint32_t line = 0;
    uint32_t first_ref = 0;  // the surface's refs are refs[first_ref, first_ref + ref_count)
    uint32_t ref_count = 0;
};

struct PlainObject {
    ObjectKind kind = ObjectKind::poly;
    uint32_t line = 0;
    std::string name;
    std::optional<std::string> data;
    std::optional<std::string> texture;
    float texrep[2] = {1, 1};
    float texoff[2] = {0, 0};
    std::optional<float> crease;
    std::optional<int> subdiv;
    std::optional<std::string> url;
    bool hidden = false, locked = false, folded = false;

    // Placement in the parent: p_parent = rot * p_local + loc, rot column by column.
    bool has_rot = false, has_loc = false;
    double rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double loc[3] = {0, 0, 0};

    PlainArray<HostPoint3> vertices;
    PlainArray<PlainSurface> surfaces;
    PlainArray<PlainRef> refs;  // every surface's refs, one after the other
    std::vector<PlainObject> kids;
};

struct PlainModel {
    std::vector<Material> materials;
    // Images that the file carries inside (a glTF buffer view or data URI), as their encoded
    // bytes, by the texture name the objects use for them.
    std::map<std::string, std::string> images;
    // The file's top-level objects; an .ac file usually has one `world` holding the rest.
    std::vector<PlainObject> roots;
};

// Objects may nest no deeper than this: the readers, the checks and the scene walk the tree
// recursively, and a hostile file must not exhaust the stack.
constexpr int max_object_depth = 1000;

}  // namespace zel::host::io
