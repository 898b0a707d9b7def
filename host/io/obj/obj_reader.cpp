/*
 * Turns OBJ text into objects of a plain model. The statements are first gathered into a flat
 * ObjData, in pieces on several threads or by a single parser; then the indices are checked, the
 * elements are sorted into objects with vertex lists of their own, and the material libraries add
 * colours and textures. The order matters: build_objects uses the indices without checking them,
 * and the libraries' textures are spread over the objects it has made.
 */
#include "io/obj/obj_reader.h"

#include "io/model/model_validate.h"
#include "io/obj/mtl_reader.h"
#include "io/obj/obj_statements.h"
#include "io/obj/obj_statements_parallel.h"
#include "io/text/text_lines.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace zel::host::io {
namespace {

// Indices past the end of the file's elements.
bool validate_indices(const ObjData &data, Diagnostics &diag) {
    // Runs once the whole text is read, so indices are held against the final totals. They count
    // from 1: with 8 vertices, 8 passes and 9 fails. A vt of 0 means none and passes; v must be at
    // least 1 by now, since build_objects subtracts 1 from it.
    for (const ObjElement &e : data.elements) {
        for (uint32_t i = 0; i < e.count; ++i) {
            const ObjCorner &c = data.corners[e.first + i];
            if (c.v > data.positions.size())
                return diag.fail(e.line, "vertex index " + std::to_string(c.v) + " is out of range: the file has " +
                                             std::to_string(data.positions.size()) + " vertices");
            if (c.vt > data.uvs.size())
                return diag.fail(e.line, "texture coordinate index " + std::to_string(c.vt) +
                                             " is out of range: the file has " + std::to_string(data.uvs.size()));
            // Normals are only counted, not kept: the index is checked, but build_objects makes no
            // use of it.
            if (c.vn > data.normal_count)
                return diag.fail(e.line, "normal index " + std::to_string(c.vn) + " is out of range: the file has " +
                                             std::to_string(data.normal_count));
        }
    }
    return true;
}

// Works in three passes: it makes the objects, gives them their own vertices, then adds the
// surfaces. An object's own vertices thus come first in its list, in the order declared, and
// copies from other groups follow.
void build_objects(const ObjData &data, PlainModel &model, Diagnostics &diag) {
    // One object per group that has faces or lines, in file order.
    constexpr uint32_t none = UINT32_MAX;
    std::vector<uint32_t> object_of_group(data.groups.size(), none);
    std::vector<PlainObject> objects;
    for (const ObjElement &e : data.elements) {
        if (object_of_group[e.group] != none) continue;
        // Objects are numbered by their group's first element: elements in groups 2, 0, 2 make
        // group 2 object 0 and group 0 object 1.
        object_of_group[e.group] = static_cast<uint32_t>(objects.size());
        objects.emplace_back();
        objects.back().name = data.groups[e.group].name;
        objects.back().line = data.groups[e.group].line;
    }

    // A vertex belongs to the object of the group it was declared in.
    std::vector<uint32_t> local(data.positions.size(), none);
    for (size_t g = 0; g < data.positions.size(); ++g) {
        uint32_t obj = object_of_group[data.position_group[g]];
        // A vertex of a group without an object keeps none in local; another object may still copy
        // it below.
        if (obj == none) continue;
        local[g] = static_cast<uint32_t>(objects[obj].vertices.size());
        objects[obj].vertices.push_back(data.positions[g]);
    }

    // Surfaces; a vertex of another object is copied into this one, once.
    std::vector<std::unordered_map<uint32_t, uint32_t>> copies(objects.size());
    std::vector<bool> used(data.positions.size(), false);
    for (const ObjElement &e : data.elements) {
        uint32_t obj = object_of_group[e.group];
        // The reference stays good because objects no longer grows in this pass.
        PlainObject &o = objects[obj];
        PlainSurface s;
        s.flags = (e.is_line ? surface_line : surface_polygon) | (e.smooth ? surface_smooth_flag : 0);
        s.material = e.material;
        s.line = e.line;
        // A surface's refs are one unbroken run in the object's list, starting at its present end.
        s.first_ref = static_cast<uint32_t>(o.refs.size());
        s.ref_count = e.count;
        for (uint32_t i = 0; i < e.count; ++i) {
            const ObjCorner &c = data.corners[e.first + i];
            uint32_t g = c.v - 1;
            used[g] = true;
            uint32_t vertex;
            if (data.position_group[g] == e.group) {
                vertex = local[g];
            } else {
                // The number offered is the index that a new vertex would get. In an object with 8
                // vertices the first foreign one becomes 8, and a later corner using it finds 8
                // again without a second copy.
                auto [it, added] = copies[obj].try_emplace(g, static_cast<uint32_t>(o.vertices.size()));
                if (added) o.vertices.push_back(data.positions[g]);
                vertex = it->second;
            }
            PlainRef r;
            r.vertex = vertex;
            r.line = e.line;
            // Without a texture coordinate u and v keep their defaults.
            if (c.vt != 0) {
                r.u = data.uvs[c.vt - 1].first;
                r.v = data.uvs[c.vt - 1].second;
            }
            o.refs.push_back(r);
        }
        o.surfaces.push_back(s);
    }
    // Counts vertices that got no object of their own and that no surface copied from elsewhere.
    size_t lost = 0;
    for (size_t g = 0; g < data.positions.size(); ++g)
        if (local[g] == none && !used[g]) ++lost;
    if (lost != 0)
        diag.warn_file(std::to_string(lost) + " vertices in groups without faces or lines are used by none and left out");
    for (PlainObject &o : objects) model.roots.push_back(std::move(o));
}

// An object's texture is its first textured surface's. Surfaces of other textures move to a
// child object per texture (named after the object and the image), with copies of the vertices
// they use, so that every surface keeps its own texture.
void split_by_texture(PlainObject &o, const std::vector<Material> &materials, const std::map<std::string, MtlEntry> &entries) {
    // Entries are found by material name, not by index. The pointer returned leads into entries,
    // which must not change while it is in use.
    auto texture_of = [&](const PlainSurface &s) -> const std::string * {
        auto it = entries.find(materials[s.material].name);
        return it != entries.end() && it->second.texture ? &*it->second.texture : nullptr;
    };
    std::vector<std::string> textures;
    for (const PlainSurface &s : o.surfaces)
        if (const std::string *t = texture_of(s); t && std::find(textures.begin(), textures.end(), *t) == textures.end())
            textures.push_back(*t);
    if (textures.empty()) return;
    // The list is in order of first use, so this is the texture of the first textured surface.
    o.texture = textures[0];
    if (textures.size() == 1) return;

    // The first texture stays with the object, so kids[k - 1] takes textures[k]: three textures
    // make two kids.
    std::vector<PlainObject> kids(textures.size() - 1);
    std::vector<std::unordered_map<uint32_t, uint32_t>> copied(kids.size());
    PlainArray<PlainSurface> kept;
    PlainArray<PlainRef> kept_refs;
    for (const PlainSurface &s : o.surfaces) {
        const std::string *t = texture_of(s);
        // Surfaces without a texture get 0 as well and stay in the object.
        const size_t k = t ? size_t(std::find(textures.begin(), textures.end(), *t) - textures.begin()) : 0;
        PlainObject *into = k == 0 ? nullptr : &kids[k - 1];
        PlainSurface moved = s;
        PlainArray<PlainRef> &refs = into ? into->refs : kept_refs;
        // Taking surfaces away shifts the runs of refs: if a surface with 4 corners moves to a
        // kid, a kept one that began at 4 now begins at 0.
        moved.first_ref = uint32_t(refs.size());
        for (uint32_t i = 0; i < s.ref_count; ++i) {
            PlainRef r = o.refs[s.first_ref + i];
            if (into) {
                // Each kid numbers its vertices anew and copies each one once. The object's own
                // list is not shortened, so the refs it keeps need no renumbering.
                auto [it, added] = copied[k - 1].try_emplace(r.vertex, uint32_t(into->vertices.size()));
                if (added) into->vertices.push_back(o.vertices[r.vertex]);
                r.vertex = it->second;
            }
            refs.push_back(r);
        }
        (into ? into->surfaces : kept).push_back(moved);
    }
    // Replaced only now, because the loop above still reads the old surfaces and refs.
    o.surfaces = std::move(kept);
    o.refs = std::move(kept_refs);
    for (size_t k = 0; k < kids.size(); ++k) {
        const std::string &t = textures[k + 1];
        kids[k].kind = ObjectKind::poly;
        kids[k].line = o.line;
        // Object "house" with texture "tex/wall.png" gets a kid named "house (wall.png)"; a
        // texture without a slash is taken whole.
        kids[k].name = o.name + " (" + t.substr(t.find_last_of('/') + 1) + ")";
        kids[k].texture = t;
        o.kids.push_back(std::move(kids[k]));
    }
}

// The materials' colours from the libraries, and the objects' textures.
void apply_libraries(const ObjData &data, PlainModel &model, Diagnostics &diag, ModelFolder &folder) {
    std::map<std::string, MtlEntry> entries;
    // A library's texture names start from its own folder: a library in a sub-folder has them
    // made to start from the model's. The first library to define an entry keeps it.
    auto add_library = [&](const std::string &name, const std::string &text) {
        // Parsed into a map of its own, so that the folder is put only before this library's
        // texture names.
        std::map<std::string, MtlEntry> found;
        parse_mtl(text, name, found, diag);
        const size_t slash = name.find_last_of('/');
        for (auto &[entry_name, entry] : found) {
            // "wood.png" in "mats/a.mtl" becomes "mats/wood.png"; a path that starts with a slash
            // stays as it is.
            if (slash != std::string::npos && entry.texture && !entry.texture->empty() && (*entry.texture)[0] != '/')
                entry.texture = name.substr(0, slash + 1) + *entry.texture;
            entries.emplace(entry_name, std::move(entry));
        }
    };
    for (const ObjLibrary &library : data.libraries) {
        std::string text;
        // "mtllib a.mtl b.mtl" names two; a name with spaces is tried whole first.
        if (folder.read(library.name, text)) {
            add_library(library.name, text);
            continue;
        }
        std::string whole_problem = folder.problem();
        Fields names(library.name);
        std::string_view one;
        std::vector<std::string> parts;
        while (names.next(one)) parts.emplace_back(one);
        // A single word has nothing to split, so the failed read of the whole name is the final
        // answer.
        if (parts.size() < 2) {
            diag.warn(library.line, "material library " + whole_problem + "; its materials keep default colours");
            continue;
        }
        // Each part is read by itself: one that fails gets a warning and the others still count.
        for (const std::string &part : parts) {
            if (folder.read(part, text))
                add_library(part, text);
            else
                diag.warn(library.line, "material library " + folder.problem() + "; its materials keep default colours");
        }
    }
    std::set<std::string> missing;
    for (Material &m : model.materials) {
        auto it = entries.find(m.name);
        if (it == entries.end()) {
            if (m.name != "default") missing.insert(m.name);  // "default": surfaces before any usemtl
            continue;
        }
        // Replaced in place, so the surfaces' material indices stay right.
        m = it->second.material;
    }
    // Silent when no entry was found at all; a library that could not be read has had its own
    // warning above.
    if (!missing.empty() && !entries.empty()) {
        std::string names;
        for (const std::string &n : missing) names += (names.empty() ? "'" : ", '") + n + "'";
        diag.warn_file("no material library defines " + names + "; default colours are used");
    }
    for (PlainObject &o : model.roots) split_by_texture(o, model.materials, entries);
}

}  // namespace

bool parse_obj(std::string_view text, PlainModel &model, Diagnostics &diag, ModelFolder *folder) {
    return parse_obj(text, model, diag, folder, ParallelPlan::for_run());
}

bool parse_obj(std::string_view text, PlainModel &model, Diagnostics &diag, ModelFolder *folder,
               const ParallelPlan &plan) {
    ObjData data;
    // The parallel reader is tried only when the text is large enough to split. If it returns
    // false, the single parser reads the text again from the start, and its result decides.
    if (!plan.splits(text.size(), plan.bytes_per_block) ||
        !parse_obj_statements_parallel(text, plan, data, model, diag)) {
        // Drops what the parallel attempt gathered. Only data is reset: the fallback relies on
        // model and diag being fit for a fresh start.
        data = ObjData{};
        ObjParser parser(text, data, model, diag);
        if (!parser.parse()) return false;
    }
    if (!validate_indices(data, diag)) return false;
    build_objects(data, model, diag);
    // A text in memory can come with a folder that allows no files; its materials then keep what
    // the statements gave them, without a warning from here.
    if (folder != nullptr && folder->allows_files() && !data.libraries.empty()) apply_libraries(data, model, diag, *folder);
    add_default_material_if_needed(model);
    return true;
}

}  // namespace zel::host::io
