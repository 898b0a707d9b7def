/*
 * Gives each pair of a material and a texture in use one entry with a unique name, and writes the
 * entries as a material library. The constructor visits the scene's objects and so settles names
 * and order; later name_for calls find the same entries. A pair first asked for after
 * write_library would be missing from the library written.
 */
#include "io/obj/obj_materials.h"

#include "io/obj/object_materials.h"
#include "io/text/quoted_text.h"

namespace zel::host::io {
namespace {

std::string entry_name(const std::string &material) {
    std::string out = material.empty() ? "material" : material;
    for (char &c : out)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
    return out;
}

void floats(OutputBuffer &out, const char *key, const float *v, int n) {
    out.put(key);
    for (int i = 0; i < n; ++i) {
        out.put(' ');
        out.put_float(v[i]);
    }
    out.put('\n');
}

}  // namespace

ObjMaterials::ObjMaterials(Scene &scene, int threads) : scene_(scene) {
    auto visit = [&](Object &o) {
        for (uint32_t material : materials_in_use(o, threads)) name_for(o, material);
    };
    visit(*scene.world());
    scene.for_each_object([&](Object *o) { visit(*o); });
}

const std::string &ObjMaterials::name_for(const Object &o, uint32_t material) {
    // An index past the end counts as material 0 and shares its entries. In a scene without
    // materials 0 is past the end too, which gives "default" below.
    if (material >= scene_.materials.size()) material = 0;
    std::pair<uint32_t, std::string> key{material, o.texture.value_or("")};
    auto it = index_.find(key);
    if (it != index_.end()) return entries_[it->second].name;
    std::string base = entry_name(material < scene_.materials.size() ? scene_.materials[material].name : "default");
    std::string name = base;
    // Three different pairs based on "red" become "red", "red.1" and "red.2". The whole result is
    // checked against taken_, so a material that is itself named "red.1" cannot clash.
    for (int n = 1; taken_.count(name) != 0; ++n) name = base + "." + std::to_string(n);
    taken_.insert(name);
    // The size before push_back is the new entry's index, so these two steps must keep their
    // order.
    index_.emplace(key, entries_.size());
    entries_.push_back({material, key.second, name});
    return entries_.back().name;
}

void ObjMaterials::write_library(OutputBuffer &out) const {
    out.put("# Zel\n");
    // Stands in when the scene has no materials to index.
    const Material fallback;
    for (const Entry &e : entries_) {
        const Material &m = e.material < scene_.materials.size() ? scene_.materials[e.material] : fallback;
        out.put("newmtl ");
        out.put(e.name);
        out.put('\n');
        floats(out, "Ka", m.amb, 3);
        floats(out, "Kd", m.rgb, 3);
        floats(out, "Ks", m.spec, 3);
        floats(out, "Ke", m.emis, 3);
        floats(out, "Ns", &m.shi, 1);
        const float d = float(1.0 - double(m.trans));
        floats(out, "d", &d, 1);
        out.put("illum 2\n");
        if (!e.texture.empty()) {
            bool changed = false;
            std::string path = quotable(e.texture, changed);
            for (char &c : path)
                if (c == '\\') c = '/';
            out.put("map_Kd ");
            out.put(path);
            out.put('\n');
        }
    }
}

}  // namespace zel::host::io
