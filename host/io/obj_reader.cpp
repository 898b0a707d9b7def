/*
 * Turns OBJ text into a plain model in stages: a line-by-line parse gathers flat arrays of points,
 * texture coordinates, corners and elements, then references are checked, then objects are
 * assembled, and last the material libraries may fill in colours and textures. An index may name
 * something declared further down, so its upper bound can be tested only once the whole text is
 * read; assembly then looks indices up without testing them again. Materials go into the model
 * during the parse, while the rest waits in the intermediate data. A parse or index error ends the
 * read with false; a library that cannot be read only warns.
 */
#include "io/obj_reader.h"

#include "io/model_validate.h"
#include "io/mtl_reader.h"
#include "io/text_lines.h"

#include <set>
#include <string>
#include <unordered_map>

namespace zel::host::io {
namespace {

// Indices are stored 1-based and already made absolute; 0 means "not given".
struct ObjCorner {
    // Once stored, only v is sure to be nonzero: element() refuses a corner without a vertex. "7"
    // leaves vt and vn at 0, "7//2" leaves only vt at 0.
    uint32_t v = 0, vt = 0, vn = 0;
};

struct ObjElement {
    uint32_t group = 0;
    uint32_t material = 0;
    // Kept for messages of the later stages, which run after the cursor has passed the whole text.
    uint32_t line = 0;
    bool is_line = false;
    bool smooth = false;
    uint32_t first = 0, count = 0;  // corners[first, first + count)
};

// Groups are referred to by position, not by name, so two groups of the same name become two
// objects.
struct ObjGroup {
    std::string name;
    uint32_t line = 0;
};

// The name is the rest of the statement and may hold several file names; apply_libraries() splits
// it if need be.
struct ObjLibrary {
    std::string name;
    uint32_t line = 0;
};

struct ObjData {
    std::vector<ObjLibrary> libraries;
    // positions and position_group grow together, one entry each per "v".
    std::vector<HostPoint3> positions;
    std::vector<uint32_t> position_group;  // the group each vertex was declared in
    std::vector<std::pair<float, float>> uvs;
    // Normals are counted, not kept: the count resolves negative indices and bounds the positive
    // ones.
    uint32_t normal_count = 0;
    std::vector<ObjGroup> groups;
    std::vector<ObjElement> elements;
    std::vector<ObjCorner> corners;
};

// Material and smoothing stay in force from line to line, across "o" and "g" too, until the next
// statement changes them. The current group is the last one in data_.groups.
class ObjParser {
public:
    ObjParser(std::string_view text, ObjData &data, PlainModel &model, Diagnostics &diag)
        : cur_(text), data_(data), model_(model), diag_(diag) {
        // Geometry may come before any "o" or "g". With this entry the list is never empty, so
        // groups.size() - 1 names a real group.
        data_.groups.push_back({"default", 0});
    }
    bool parse();

private:
    bool floats(Fields &f, std::string_view key, float *out, int required, int most);
    bool element(Fields &f, bool is_line);
    bool index(std::string_view field, uint32_t defined, const char *what, uint32_t &out);
    uint32_t material(std::string_view name);
    uint32_t line() const { return cur_.line_number(); }

    LineCursor cur_;
    ObjData &data_;
    PlainModel &model_;
    Diagnostics &diag_;
    std::unordered_map<std::string, uint32_t> material_index_;
    bool has_material_ = false;
    uint32_t material_ = 0;
    bool smooth_ = false;
};

// Reads up to `most` numbers. Those missing beyond `required` leave their places in `out`
// untouched, so the caller must preset them. Fields after the last wanted one are not looked at.
bool ObjParser::floats(Fields &f, std::string_view key, float *out, int required, int most) {
    for (int i = 0; i < most; ++i) {
        std::string_view field;
        if (!f.next(field)) {
            if (i < required)
                return diag_.fail(line(), "expected " + std::to_string(required) + " numbers after '" +
                                              std::string(key) + "'");
            return true;
        }
        NumberStatus st = parse_float(field, out[i]);
        if (st != NumberStatus::ok)
            return diag_.fail(line(), "each number after '" + std::string(key) + "' " + describe(st) +
                                          ", found " + shown(field));
    }
    return true;
}

// An index as written: 1 is the first element, -1 the latest one defined so far.
bool ObjParser::index(std::string_view field, uint32_t defined, const char *what, uint32_t &out) {
    int64_t i = 0;
    NumberStatus st = parse_int(field, i);
    if (st != NumberStatus::ok)
        return diag_.fail(line(), std::string("a ") + what + " index " + describe(st) + ", found " + shown(field));
    if (i == 0) return diag_.fail(line(), std::string("a ") + what + " index of 0 is not valid: indices count from 1");
    if (i < 0) {
        if (i < -static_cast<int64_t>(defined))  // not -i: that overflows for the most negative
            return diag_.fail(line(), std::string(what) + " index " + std::string(field) + " reaches back past the first " +
                                          what + ": only " + std::to_string(defined) + " are defined so far");
        // With 8 defined, -1 becomes 8 and -8 becomes 1. The result is fixed here because the
        // count grows with later lines.
        i = static_cast<int64_t>(defined) + i + 1;
    }
    // A positive index is held only to what fits the field, since it may point forward;
    // validate_indices() compares it with the final counts.
    if (i > static_cast<int64_t>(UINT32_MAX))
        return diag_.fail(line(), std::string(what) + " index " + std::string(field) + " is out of range");
    out = static_cast<uint32_t>(i);
    return true;
}

// Finds the material by its exact name or appends a new one. The size is taken before the append,
// so it is the index the new entry gets.
uint32_t ObjParser::material(std::string_view name) {
    auto [it, added] = material_index_.try_emplace(std::string(name), static_cast<uint32_t>(model_.materials.size()));
    if (added) {
        model_.materials.emplace_back();
        model_.materials.back().name = std::string(name);
    }
    return it->second;
}

// Stores one "f" or "l" statement: its corners go to the end of the shared array and the element
// remembers the range. False means an error that ends the whole read.
bool ObjParser::element(Fields &f, bool is_line) {
    ObjElement e;
    e.group = static_cast<uint32_t>(data_.groups.size() - 1);
    e.line = line();
    e.is_line = is_line;
    e.smooth = smooth_ && !is_line;
    // "default" is made only when an element comes before any "usemtl", so a file that names its
    // materials first gets no extra entry here. A later "usemtl default" finds the same one.
    if (!has_material_) {
        material_ = material("default");
        has_material_ = true;
    }
    e.material = material_;
    e.first = static_cast<uint32_t>(data_.corners.size());
    std::string_view field;
    while (f.next(field)) {
        ObjCorner c;
        std::string_view parts[3];
        size_t n = 0;
        // Splits at slashes into at most three parts: "7" gives one, "7/3" two, and "7//2" three
        // with the middle one empty, which the tests below take as not given.
        for (size_t start = 0; n < 3;) {
            size_t slash = field.find('/', start);
            parts[n++] = field.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        if (parts[0].empty()) return diag_.fail(line(), "expected a vertex index, found " + shown(field));
        // index() takes a 32-bit count, so a larger size is capped instead of wrapping round to a
        // small number.
        auto defined = [](size_t count) { return static_cast<uint32_t>(count > UINT32_MAX ? UINT32_MAX : count); };
        if (!index(parts[0], defined(data_.positions.size()), "vertex", c.v)) return false;
        if (n > 1 && !parts[1].empty() && !index(parts[1], defined(data_.uvs.size()), "texture coordinate", c.vt))
            return false;
        // The normal's index is read although normals are not kept, so a malformed one is still
        // reported.
        if (n > 2 && !parts[2].empty() && !index(parts[2], data_.normal_count, "normal", c.vn)) return false;
        data_.corners.push_back(c);
    }
    e.count = static_cast<uint32_t>(data_.corners.size() - e.first);
    uint32_t needed = is_line ? 2 : 3;
    if (e.count < needed) {
        diag_.warn(line(), std::string(is_line ? "a line needs at least 2 vertices" : "a face needs at least 3 vertices") +
                               "; left out");
        // Takes back the corners just added, so that none stay in the array without an element.
        // Returning true lets the read go on after the warning.
        data_.corners.resize(e.first);
        return true;
    }
    data_.elements.push_back(e);
    return true;
}

// Goes through the text once, statement by statement. Blank lines and unknown keywords are passed
// over, the latter with a warning; a bad number or index stops it.
bool ObjParser::parse() {
    std::string_view text;
    while (cur_.next_line(text)) {
        // The cut comes before the split into fields, so a trailing comment is never taken for a
        // number or part of a name.
        size_t hash = text.find('#');
        if (hash != std::string_view::npos) text = text.substr(0, hash);
        Fields f(text);
        std::string_view key;
        if (!f.next(key)) continue;
        if (key == "v") {
            float xyz[3];
            if (!floats(f, key, xyz, 3, 3)) return false;  // a w or a colour may follow: ignored
            data_.positions.push_back({xyz[0], xyz[1], xyz[2]});
            data_.position_group.push_back(static_cast<uint32_t>(data_.groups.size() - 1));
        } else if (key == "vt") {
            // The second number is optional: "vt 0.25" gives (0.25, 0).
            float uv[2] = {0, 0};
            if (!floats(f, key, uv, 1, 2)) return false;
            data_.uvs.emplace_back(uv[0], uv[1]);
        } else if (key == "vn") {
            float n[3];
            if (!floats(f, key, n, 3, 3)) return false;
            ++data_.normal_count;  // the host computes its own normals
        } else if (key == "f") {
            if (!element(f, false)) return false;
        } else if (key == "l") {
            if (!element(f, true)) return false;
        } else if (key == "o" || key == "g") {
            std::string_view name = f.rest();
            // Each statement opens a new group, even if the name was used before; the vertices and
            // elements that follow belong to it.
            data_.groups.push_back({std::string(name.empty() ? "default" : name), line()});
        } else if (key == "usemtl") {
            material_ = material(f.rest());
            has_material_ = true;
        } else if (key == "s") {
            std::string_view v = f.rest();
            // Smoothing is on or off here: "s 1" and "s 2" both turn it on, and different group
            // numbers are not told apart.
            smooth_ = !(v.empty() || v == "off" || v == "0");
        } else if (key == "mtllib") {
            if (!f.rest().empty()) data_.libraries.push_back({std::string(f.rest()), line()});
        } else {
            diag_.warn(line(), "unsupported statement " + shown(key) + " skipped");
        }
    }
    return true;
}

// Indices past the end of the file's elements.
bool validate_indices(const ObjData &data, Diagnostics &diag) {
    for (const ObjElement &e : data.elements) {
        for (uint32_t i = 0; i < e.count; ++i) {
            const ObjCorner &c = data.corners[e.first + i];
            // Indices count from 1, so with 8 vertices 8 is the last valid one and 9 fails. In the
            // two tests below a 0, meaning not given, passes.
            if (c.v > data.positions.size())
                return diag.fail(e.line, "vertex index " + std::to_string(c.v) + " is out of range: the file has " +
                                             std::to_string(data.positions.size()) + " vertices");
            if (c.vt > data.uvs.size())
                return diag.fail(e.line, "texture coordinate index " + std::to_string(c.vt) +
                                             " is out of range: the file has " + std::to_string(data.uvs.size()));
            if (c.vn > data.normal_count)
                return diag.fail(e.line, "normal index " + std::to_string(c.vn) + " is out of range: the file has " +
                                             std::to_string(data.normal_count));
        }
    }
    return true;
}

// Works in three passes whose order matters: groups with elements become objects, then vertices
// are handed to them, then surfaces are built on the final numbers of those vertices. Must run
// after validate_indices().
void build_objects(const ObjData &data, PlainModel &model, Diagnostics &diag) {
    // One object per group that has faces or lines, in file order.
    constexpr uint32_t none = UINT32_MAX;
    // `none` marks a group without faces or lines, which gets no object.
    std::vector<uint32_t> object_of_group(data.groups.size(), none);
    std::vector<PlainObject> objects;
    for (const ObjElement &e : data.elements) {
        if (object_of_group[e.group] != none) continue;
        object_of_group[e.group] = static_cast<uint32_t>(objects.size());
        objects.emplace_back();
        objects.back().name = data.groups[e.group].name;
        objects.back().line = data.groups[e.group].line;
    }

    // A vertex belongs to the object of the group it was declared in.
    std::vector<uint32_t> local(data.positions.size(), none);
    // Every vertex declared in a group that has an object gets its place there, used or not.
    // `local` keeps that place; the others stay `none`.
    for (size_t g = 0; g < data.positions.size(); ++g) {
        uint32_t obj = object_of_group[data.position_group[g]];
        if (obj == none) continue;
        local[g] = static_cast<uint32_t>(objects[obj].vertices.size());
        objects[obj].vertices.push_back(data.positions[g]);
    }

    // Surfaces; a vertex of another object is copied into this one, once.
    std::vector<std::unordered_map<uint32_t, uint32_t>> copies(objects.size());
    // Marks vertices that some surface names, for the count of lost ones at the end.
    std::vector<bool> used(data.positions.size(), false);
    for (const ObjElement &e : data.elements) {
        uint32_t obj = object_of_group[e.group];
        // The reference stays valid because `objects` no longer grows at this point.
        PlainObject &o = objects[obj];
        PlainSurface s;
        s.flags = (e.is_line ? surface_line : surface_polygon) | (e.smooth ? surface_smooth_flag : 0);
        s.material = e.material;
        s.line = e.line;
        // The surface's corners are a range in the object's refs, so the start is noted before
        // they are appended.
        s.first_ref = static_cast<uint32_t>(o.refs.size());
        s.ref_count = e.count;
        for (uint32_t i = 0; i < e.count; ++i) {
            const ObjCorner &c = data.corners[e.first + i];
            uint32_t g = c.v - 1;
            used[g] = true;
            uint32_t vertex;
            // The element's group has an object, so all vertices of that group were placed above
            // and local[g] is not `none`.
            if (data.position_group[g] == e.group) {
                vertex = local[g];
            } else {
                // The value offered is the place a new copy would take. In an object of 4 vertices
                // the first foreign one becomes 4; when it is named again, the map returns 4 and
                // nothing is appended.
                auto [it, added] = copies[obj].try_emplace(g, static_cast<uint32_t>(o.vertices.size()));
                if (added) o.vertices.push_back(data.positions[g]);
                vertex = it->second;
            }
            PlainRef r;
            r.vertex = vertex;
            r.line = e.line;
            // Without a texture coordinate, u and v keep the values PlainRef starts with.
            if (c.vt != 0) {
                r.u = data.uvs[c.vt - 1].first;
                r.v = data.uvs[c.vt - 1].second;
            }
            o.refs.push_back(r);
        }
        o.surfaces.push_back(s);
    }
    // A vertex is lost only if it got no place and no surface names it. One declared in an empty
    // group but used elsewhere was copied and does not count.
    size_t lost = 0;
    for (size_t g = 0; g < data.positions.size(); ++g)
        if (local[g] == none && !used[g]) ++lost;
    if (lost != 0)
        diag.warn_file(std::to_string(lost) + " vertices in groups without faces or lines are used by none and left out");
    for (PlainObject &o : objects) model.roots.push_back(std::move(o));
}

// The materials' colours from the libraries, and the objects' textures.
void apply_libraries(const ObjData &data, PlainModel &model, Diagnostics &diag, ModelFolder &folder) {
    // Shared by all the libraries, so the materials of one file may be spread over several of
    // them.
    std::map<std::string, MtlEntry> entries;
    for (const ObjLibrary &library : data.libraries) {
        std::string text;
        // "mtllib a.mtl b.mtl" names two; a name with spaces is tried whole first.
        if (folder.read(library.name, text)) {
            parse_mtl(text, library.name, entries, diag);
            continue;
        }
        std::string whole_problem = folder.problem();
        Fields names(library.name);
        std::string_view one;
        std::vector<std::string> parts;
        while (names.next(one)) parts.emplace_back(one);
        // With a single name, splitting would only try the same file again, so the first failure
        // is reported. With more, each is tried on its own and only those that fail are warned
        // about.
        if (parts.size() < 2) {
            diag.warn(library.line, "material library " + whole_problem + "; its materials keep default colours");
            continue;
        }
        for (const std::string &part : parts) {
            if (folder.read(part, text))
                parse_mtl(text, part, entries, diag);
            else
                diag.warn(library.line, "material library " + folder.problem() + "; its materials keep default colours");
        }
    }
    // A set, so the warning lists each name once and in sorted order.
    std::set<std::string> missing;
    for (Material &m : model.materials) {
        auto it = entries.find(m.name);
        if (it == entries.end()) {
            if (m.name != "default") missing.insert(m.name);  // "default": surfaces before any usemtl
            continue;
        }
        // The library's record replaces the whole material, name included, and the texture search
        // below goes by that name again.
        m = it->second.material;
    }
    // Silent when no entries were found at all: a library that could not be read has already had
    // its own warning.
    if (!missing.empty() && !entries.empty()) {
        std::string names;
        for (const std::string &n : missing) names += (names.empty() ? "'" : ", '") + n + "'";
        diag.warn_file("no material library defines " + names + "; default colours are used");
    }
    for (PlainObject &o : model.roots)
        for (const PlainSurface &s : o.surfaces) {
            // An object has a single texture: that of the first surface, in order, whose material
            // brings one. Textures of later surfaces are not used.
            auto it = entries.find(model.materials[s.material].name);
            if (it != entries.end() && it->second.texture) {
                o.texture = it->second.texture;
                break;
            }
        }
}

}  // namespace

// On failure the model may already hold the materials met so far, but no objects: those are added
// only after parsing and index checks have passed.
bool parse_obj(std::string_view text, PlainModel &model, Diagnostics &diag, ModelFolder *folder) {
    ObjData data;
    ObjParser parser(text, data, model, diag);
    if (!parser.parse()) return false;
    if (!validate_indices(data, diag)) return false;
    build_objects(data, model, diag);
    // Otherwise the materials stay as the parse made them, with a name and default values.
    if (folder != nullptr && folder->allows_files() && !data.libraries.empty()) apply_libraries(data, model, diag, *folder);
    add_default_material_if_needed(model);
    return true;
}

}  // namespace zel::host::io
