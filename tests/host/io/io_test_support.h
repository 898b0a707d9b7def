// Helpers for the model file tests: scenes from literal texts, texts from scenes, and a plain
// snapshot of a scene that two loads can be compared by.
#pragma once

#include "io/model_file.h"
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

// The scene written as .ac or OBJ text in memory.
std::string ac_text(Scene &scene);
std::string obj_text(Scene &scene, io::ObjLineForm lines = io::ObjLineForm::polylines);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);
std::vector<std::string> files_in(const std::string &folder);  // names, sorted

std::vector<std::string> corpus_files();

struct AssimpCounts {
    long vertices = -1, faces = -1;
};
bool have_assimp();
// What `assimp info FILE -r` reports as the total vertex and face counts. The raw import (no
// post-processing) counts every surface as a face and every corner as a vertex; with
// post-processing, joining identical vertices would depend on the last bits of positions that
// assimp itself places differently (it drops some `loc` lines and turns `rot` around).
std::optional<AssimpCounts> assimp_counts(const std::string &path);  // every .ac under ZEL_MODELS_DIR, sorted; empty if none

}  // namespace zel::host::test
