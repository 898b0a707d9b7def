// A plain snapshot of a scene that two loads can be compared by, floats as their bits.
#pragma once

#include "scene/scene.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel::host::test {

// Everything a round trip must keep, with floats as their bits.
struct SurfaceSnapshot {
    uint32_t flags = 0;
    uint32_t material = 0;
    std::vector<uint32_t> refs;  // vertex index, u bits, v bits, for each corner
    bool operator==(const SurfaceSnapshot &) const = default;
};

struct ObjectSnapshot {
    int depth = 0;
    std::string kind;
    std::string name;
    std::optional<std::string> data, url;
    std::optional<std::string> texture;  // the carried image or the file that the name resolves to
    uint32_t texrep[2] = {}, texoff[2] = {};
    std::optional<uint32_t> crease;
    std::optional<int> subdiv;
    bool hidden = false, locked = false, folded = false;
    size_t kids = 0;
    std::vector<uint32_t> positions;  // x, y, z bits of each vertex in list order
    std::vector<SurfaceSnapshot> surfaces;
    bool operator==(const ObjectSnapshot &) const = default;
};

struct SceneSnapshot {
    std::vector<Material> materials;
    std::vector<ObjectSnapshot> objects;  // depth first
};

SceneSnapshot snapshot(Scene &scene);
// "" when equal, else a description of the first difference.
std::string first_difference(const SceneSnapshot &a, const SceneSnapshot &b);

uint32_t bits(float f);

// The scene's objects, depth first.
std::vector<Object *> objects_of(Scene &scene);
// The vertex positions that a surface's corners name, as (x, y, z) triples, and their (u, v).
std::vector<float> corner_positions(const Surface &s);
std::vector<float> corner_uvs(const Surface &s);

}  // namespace zel::host::test
