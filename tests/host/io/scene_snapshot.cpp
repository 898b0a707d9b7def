/*
 * Flattens a scene into plain records and compares two such sets, so that tests can tell whether a
 * load or a save changed anything. The walk goes down the tree from the world's children, putting
 * each object's record before those of its children, and floats are kept as bit patterns. The
 * comparison then goes through materials and objects in step and words the first mismatch. Taking
 * a snapshot also renumbers the scene's vertices, since surfaces are recorded by vertex index.
 */
#include "scene_snapshot.h"


#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>

namespace zel::host::test {

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ, while a NaN equals
// another with the same bits.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

namespace {

const char *kind_name(ObjectKind k) {
    switch (k) {
    case ObjectKind::world: return "world";
    case ObjectKind::poly: return "poly";
    case ObjectKind::group: return "group";
    case ObjectKind::light: return "light";
    }
    return "?";
}

// What a texture name stands for: the image the scene carries, or the file it resolves to from
// its object's folder, so that a scene written elsewhere compares equal when its textures do.
std::optional<std::string> texture_meant(const Scene &scene, const Object &o) {
    if (!o.texture) return std::nullopt;
    // A carried image wins over any file of that name. Size and hash stand for its bytes, so the
    // same image under another name compares equal.
    if (auto image = scene.images.find(*o.texture); image != scene.images.end())
        return "carried image of " + std::to_string(image->second.size()) + " bytes, hash " +
               std::to_string(std::hash<std::string>()(image->second));
    if (o.texture->empty() || (*o.texture)[0] == '/') return o.texture;
    std::error_code ec;
    // An empty folder means the current directory.
    const std::filesystem::path folder = o.texture_folder.empty() ? "." : o.texture_folder;
    // The weak form also accepts a file that does not exist. With folder "/a/b", the name
    // "../t.png" becomes "/a/t.png".
    const std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::absolute(folder / *o.texture), ec);
    return ec ? *o.texture : file.string();
}

void snap(const Scene &scene, Object &o, int depth, SceneSnapshot &out) {
    ObjectSnapshot s;
    s.depth = depth;
    s.kind = kind_name(o.kind);
    s.name = o.name;
    s.data = o.data;
    s.texture = texture_meant(scene, o);
    s.url = o.url;
    for (int i = 0; i < 2; ++i) {
        s.texrep[i] = bits(o.texrep[i]);
        s.texoff[i] = bits(o.texoff[i]);
    }
    if (o.crease) s.crease = bits(*o.crease);
    s.subdiv = o.subdiv;
    s.hidden = o.hidden;
    s.locked = o.locked;
    s.folded = o.folded;
    s.kids = o.children.size();
    // Numbering restarts at 0 for each object and must come before the surfaces, whose corners
    // read these indexes back.
    uint32_t index = 0;
    for (Vertex *v : o.vertices) {
        v->index = index++;
        s.positions.push_back(bits(v->rec.position.x));
        s.positions.push_back(bits(v->rec.position.y));
        s.positions.push_back(bits(v->rec.position.z));
    }
    for (Surface *surface : o.surfaces) {
        SurfaceSnapshot ss;
        ss.flags = surface->flags;
        ss.material = surface->material;
        for (HostList *cell = surface->rec.corners; cell != nullptr; cell = cell->next) {
            HostCorner *c = static_cast<HostCorner *>(cell->data);
            ss.refs.push_back(vertex_of(c->vertex)->index);
            ss.refs.push_back(bits(c->u));
            ss.refs.push_back(bits(c->v));
        }
        s.surfaces.push_back(std::move(ss));
    }
    // Stored before the recursion, so a parent precedes its children in the list.
    out.objects.push_back(std::move(s));
    for (Object *c : o.children) snap(scene, *c, depth + 1, out);
}

// The colours are compared as raw bytes, which is as strict as bits() is for the two single
// floats.
bool same_material(const Material &a, const Material &b) {
    auto same3 = [](const float *x, const float *y) { return std::memcmp(x, y, 3 * sizeof(float)) == 0; };
    return a.name == b.name && same3(a.rgb, b.rgb) && same3(a.amb, b.amb) && same3(a.emis, b.emis) &&
           same3(a.spec, b.spec) && bits(a.shi) == bits(b.shi) && bits(a.trans) == bits(b.trans);
}

}  // namespace

SceneSnapshot snapshot(Scene &scene) {
    SceneSnapshot out;
    out.materials = scene.materials;
    // The world itself gets no record; its children start at depth 0.
    for (Object *c : scene.world()->children) snap(scene, *c, 0, out);
    return out;
}

// Each count is compared before the elements it covers, so an index taken from a is also valid in
// b.
std::string first_difference(const SceneSnapshot &a, const SceneSnapshot &b) {
    if (a.materials.size() != b.materials.size())
        return "material count " + std::to_string(a.materials.size()) + " vs " + std::to_string(b.materials.size());
    for (size_t i = 0; i < a.materials.size(); ++i)
        if (!same_material(a.materials[i], b.materials[i])) return "material " + std::to_string(i) + " differs";
    if (a.objects.size() != b.objects.size())
        return "object count " + std::to_string(a.objects.size()) + " vs " + std::to_string(b.objects.size());
    for (size_t i = 0; i < a.objects.size(); ++i) {
        const ObjectSnapshot &x = a.objects[i], &y = b.objects[i];
        std::string where = "object " + std::to_string(i) + " '" + x.name + "': ";
        if (x.name != y.name) return where + "name vs '" + y.name + "'";
        if (x.kind != y.kind) return where + "kind " + x.kind + " vs " + y.kind;
        // In a depth-first list, the depths settle which object is whose child.
        if (x.depth != y.depth || x.kids != y.kids) return where + "place in the tree";
        if (x.data != y.data) return where + "data";
        if (x.texture != y.texture || x.url != y.url) return where + "texture or url";
        if (std::memcmp(x.texrep, y.texrep, sizeof x.texrep) || std::memcmp(x.texoff, y.texoff, sizeof x.texoff))
            return where + "texrep or texoff";
        // These are optionals: a crease that is unset differs from one set to 0.
        if (x.crease != y.crease || x.subdiv != y.subdiv) return where + "crease or subdiv";
        if (x.hidden != y.hidden || x.locked != y.locked || x.folded != y.folded) return where + "hidden/locked/folded";
        if (x.positions.size() != y.positions.size())
            return where + "vertex count " + std::to_string(x.positions.size() / 3) + " vs " +
                   std::to_string(y.positions.size() / 3);
        // Three numbers per vertex: a mismatch at k = 7 is the y of vertex 2.
        for (size_t k = 0; k < x.positions.size(); ++k)
            if (x.positions[k] != y.positions[k]) return where + "position of vertex " + std::to_string(k / 3);
        if (x.surfaces.size() != y.surfaces.size())
            return where + "surface count " + std::to_string(x.surfaces.size()) + " vs " +
                   std::to_string(y.surfaces.size());
        for (size_t k = 0; k < x.surfaces.size(); ++k)
            if (!(x.surfaces[k] == y.surfaces[k])) return where + "surface " + std::to_string(k);
    }
    return "";
}

std::vector<Object *> objects_of(Scene &scene) {
    std::vector<Object *> out;
    scene.for_each_object([&](Object *o) { out.push_back(o); });
    return out;
}

// Follows the corner list, so a vertex used by two corners appears twice; a triangle gives 9
// floats.
std::vector<float> corner_positions(const Surface &s) {
    std::vector<float> out;
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
        const HostPoint3 &p = static_cast<HostCorner *>(cell->data)->vertex->position;
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

// Same corner order as corner_positions: corner 2 starts at element 4 here and at element 6 there.
std::vector<float> corner_uvs(const Surface &s) {
    std::vector<float> out;
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
        const HostCorner *c = static_cast<HostCorner *>(cell->data);
        out.insert(out.end(), {c->u, c->v});
    }
    return out;
}

}  // namespace zel::host::test
