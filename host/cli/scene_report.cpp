/*
 * Turns a scene into a text table or JSON and returns it as a string. info_text and info_json
 * start from the same summaries and totals, so their counts agree. triangles_json instead walks
 * the current selection through the C interface, uses ObjectIndex to turn record pointers into
 * list positions, and collects the vertices it meets so that they can be listed after the
 * surfaces. The lists it gets from that interface are freed here.
 */
#include "cli/scene_report.h"

#include "commands/materials.h"
#include "commands/scene_objects.h"
#include "io/text/diagnostics.h"
#include "io/text/json_writer.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace zel::cli {

using commands::ObjectInOrder;
using commands::ObjectSummary;
using commands::objects_in_order;
using commands::summarize;
using host::io::JsonWriter;
using host::Object;
using host::Scene;

// Adds only the four counts. The name, kind, depth and data flag of the result keep their defaults
// and mean nothing for a total.
static ObjectSummary add_up(const std::vector<ObjectSummary> &all) {
    ObjectSummary t;
    for (const ObjectSummary &s : all) {
        t.vertices += s.vertices;
        t.polygons += s.polygons;
        t.closed_lines += s.closed_lines;
        t.lines += s.lines;
    }
    return t;
}

static std::vector<ObjectSummary> summaries(Scene &scene) {
    std::vector<ObjectSummary> out;
    for (const ObjectInOrder &o : objects_in_order(scene)) out.push_back(summarize(*o.object, o.depth));
    return out;
}

// Rows as aligned columns: the `left` columns flush left, the others flush right.
static std::string table_text(const std::vector<std::vector<std::string>> &rows, const std::vector<bool> &left) {
    // The first row fixes the number of columns, so there must be at least one row, no row may
    // have more cells than it, and left needs an entry for each column.
    std::vector<size_t> width(rows[0].size(), 0);
    for (const auto &row : rows)
        for (size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    std::string text;
    for (const auto &row : rows) {
        // Each line is built apart from the text so that the padding after a flush-left last
        // column can be trimmed before the newline.
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            const std::string &cell = row[c];
            // The pad fills the cell up to its column's width: "12" under "vertices" gets 8 - 2 =
            // 6 spaces, placed before it because counts are flush right.
            std::string pad(width[c] - cell.size(), ' ');
            line += "  ";
            line += left[c] ? cell : pad;
            line += left[c] ? pad : cell;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

static std::string rgb_text(const float rgb[3]) {
    return host::io::shortest_float(rgb[0]) + " " + host::io::shortest_float(rgb[1]) + " " +
           host::io::shortest_float(rgb[2]);
}

// The materials: index, name, colour and how many surfaces use each.
static std::string materials_text(Scene &scene) {
    // Parallel to scene.materials: entry i counts the surfaces that use material i.
    const std::vector<size_t> users = commands::surfaces_per_material(scene);
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"#", "material", "rgb", "surfaces"});
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        const host::Material &m = scene.materials[i];
        // Control bytes in names are escaped here because this text may go straight to a terminal;
        // info_json hands its writer the raw name.
        rows.push_back({std::to_string(i), host::io::escape_control_bytes(m.name), rgb_text(m.rgb), std::to_string(users[i])});
    }
    const size_t n = scene.materials.size();
    std::string text = std::to_string(n) + (n == 1 ? " material" : " materials") + "\n";
    // Without materials the count line stands alone, with no heading row under it.
    return n == 0 ? text : text + table_text(rows, {false, true, true, false});
}

std::string info_text(Scene &scene, const std::string &file) {
    std::vector<ObjectSummary> all = summaries(scene);
    ObjectSummary total = add_up(all);

    // A table: the name column indented by depth, then the counts.
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"object", "kind", "vertices", "polygons", "closed lines", "lines", "data"});
    // Depth counts from 1: a top-level object gets no indent and one at depth 3 gets (3 - 1) * 2 =
    // 4 spaces. A depth below 1 would wrap to a huge size, so the summaries must not hold one.
    for (const ObjectSummary &s : all)
        rows.push_back({std::string(size_t(s.depth - 1) * 2, ' ') + (s.name.empty() ? "(unnamed)" : host::io::escape_control_bytes(s.name)),
                        s.kind, std::to_string(s.vertices), std::to_string(s.polygons),
                        std::to_string(s.closed_lines), std::to_string(s.lines), s.has_data ? "yes" : "no"});
    // Has the same seven cells as the heading, with kind and data left blank, since neither can be
    // summed.
    rows.push_back({"total", "", std::to_string(total.vertices), std::to_string(total.polygons),
                    std::to_string(total.closed_lines), std::to_string(total.lines), ""});
    std::string text = file + ": " + std::to_string(all.size()) + (all.size() == 1 ? " object" : " objects") + "\n";
    text += table_text(rows, {true, true, false, false, false, false, true});
    return text + materials_text(scene);
}

std::string info_json(Scene &scene, const std::string &file, const std::string &format,
                      const std::vector<std::string> &warnings) {
    std::vector<ObjectSummary> all = summaries(scene);
    ObjectSummary total = add_up(all);
    JsonWriter j;
    j.begin_object();
    j.key("file");
    j.string(file);
    j.key("format");
    j.string(format);
    j.key("objects");
    j.begin_array();
    for (const ObjectSummary &s : all) {
        j.begin_object();
        j.key("name"); j.string(s.name);
        j.key("kind"); j.string(s.kind);
        j.key("depth"); j.integer(s.depth);
        j.key("vertices"); j.integer(int64_t(s.vertices));
        j.key("polygons"); j.integer(int64_t(s.polygons));
        j.key("closed_lines"); j.integer(int64_t(s.closed_lines));
        j.key("lines"); j.integer(int64_t(s.lines));
        j.key("data"); j.boolean(s.has_data);
        j.end_object();
    }
    j.end_array();
    j.key("totals");
    j.begin_object();
    j.key("objects"); j.integer(int64_t(all.size()));
    j.key("vertices"); j.integer(int64_t(total.vertices));
    j.key("polygons"); j.integer(int64_t(total.polygons));
    j.key("closed_lines"); j.integer(int64_t(total.closed_lines));
    j.key("lines"); j.integer(int64_t(total.lines));
    j.end_object();
    j.key("materials");
    j.begin_array();
    const std::vector<size_t> users = commands::surfaces_per_material(scene);
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        j.begin_object();
        j.key("index"); j.integer(int64_t(i));
        j.key("name"); j.string(scene.materials[i].name);
        j.key("rgb"); j.float3(scene.materials[i].rgb);
        j.key("surfaces"); j.integer(int64_t(users[i]));
        j.end_object();
    }
    j.end_array();
    // Written even when there are no warnings, so a reader of the JSON finds the key with an empty
    // array.
    j.key("warnings");
    j.begin_array();
    for (const std::string &w : warnings) j.string(w);
    j.end_array();
    j.end_object();
    return j.text();
}

// ---- triangles ------------------------------------------------------------------------------

namespace {

// Positions of vertices and surfaces in their object's lists, built once per object met.
class ObjectIndex {
public:
    // Uses the same walk as summaries(), so an object_index of K in the triangle report is entry
    // K, from 0, of the objects array in info_json.
    explicit ObjectIndex(Scene &scene) {
        auto all = objects_in_order(scene);
        for (size_t i = 0; i < all.size(); ++i) order_[all[i].object] = int(i);
    }
    struct Maps {
        int order = -1;
        std::unordered_map<const HostVertex *, size_t> vertices;
        std::unordered_map<const HostSurface *, size_t> surfaces;
    };
    // The first request for an object fills its maps and later ones reuse them. The reference
    // stays valid while other objects are added, because unordered_map does not move its elements
    // on a rehash; triangles_json relies on this when it holds one across further calls. The maps
    // are keyed by address, so the object's lists must not change while the index is in use.
    Maps &of(Object *o) {
        auto it = maps_.find(o);
        if (it != maps_.end()) return it->second;
        Maps &m = maps_[o];
        auto found = order_.find(o);
        // An object that the scene walk did not reach gets -1 rather than a position.
        m.order = found == order_.end() ? -1 : found->second;
        // The key is the address of the record inside the host's vertex, which is the pointer that
        // corners carry.
        for (size_t i = 0; i < o->vertices.size(); ++i) m.vertices[&o->vertices[i]->rec] = i;
        for (size_t i = 0; i < o->surfaces.size(); ++i) m.surfaces[&o->surfaces[i]->rec] = i;
        return m;
    }

private:
    std::unordered_map<const Object *, int> order_;
    std::unordered_map<const Object *, Maps> maps_;
};

// A pointer that is not in the object's list, null included, is reported as -1 instead of stopping
// the report. The overload for surfaces does the same.
int64_t index_or_minus_one(const std::unordered_map<const HostVertex *, size_t> &m, const HostVertex *v) {
    auto it = m.find(v);
    return it == m.end() ? -1 : int64_t(it->second);
}

int64_t index_or_minus_one(const std::unordered_map<const HostSurface *, size_t> &m, const HostSurface *s) {
    auto it = m.find(s);
    return it == m.end() ? -1 : int64_t(it->second);
}

}  // namespace

std::string triangles_json(Scene &scene, const std::string &file, const std::string &format) {
    ObjectIndex index(scene);
    // (object order, vertex index) -> (object, vertex), in the order the report lists them.
    std::map<std::pair<int, int64_t>, std::pair<HostObject *, HostVertex *>> vertices_met;

    JsonWriter j(4);  // one line per triangle
    j.begin_object();
    j.key("file");
    j.string(file);
    j.key("format");
    j.string(format);
    j.key("surfaces");
    j.begin_array();
    // The cells belong to this function and are freed after the loop; the surfaces they point to
    // stay with the scene.
    HostList *selection = ac_selection_get_whole_surfaces_all();
    for (HostList *cell = selection; cell; cell = cell->next) {
        HostSurface *surface = static_cast<HostSurface *>(cell->data);
        // The object as the plug-in finds it: through a corner's vertex.
        HostObject *owner = nullptr;
        // A surface without corners has no vertex to ask, so its owner stays null and the scene's
        // own lookup is used instead.
        if (surface->corners)
            owner = object_of_vertex(static_cast<HostCorner *>(surface->corners->data)->vertex);
        Object *object = owner ? Object::from(owner) : scene.owner_of(*host::surface_of(surface));
        // Dereferences the object, so each selected surface must have an owner by one of the two
        // ways above.
        ObjectIndex::Maps &maps = index.of(object);

        j.begin_object();
        j.key("object"); j.string(object->name);
        j.key("object_index"); j.integer(maps.order);
        j.key("surface"); j.integer(index_or_minus_one(maps.surfaces, surface));
        j.key("smooth"); j.boolean(surface_get_shading(surface) != 0);
        j.key("triangles");
        j.begin_array();
        HostList *triangles = surface_get_triangulations(surface);
        for (HostList *t = triangles; t; t = t->next) {
            HostTriangle *triangle = static_cast<HostTriangle *>(t->data);
            j.begin_object();
            // float3 is given the address of x, so y and z must follow it directly in memory; the
            // corner's position and normal below depend on this as well.
            j.key("normal"); j.float3(&triangle->normal.x);
            j.key("corners");
            j.begin_array();
            for (HostList *c = triangle->corners; c; c = c->next) {
                HostCorner *corner = static_cast<HostCorner *>(c->data);
                HostObject *corner_owner = object_of_vertex(corner->vertex);
                // A vertex index only means something within its own object's list, so the maps of
                // the corner's owner are used, and those of the surface's object only when no
                // owner is found.
                ObjectIndex::Maps &corner_maps = corner_owner ? index.of(Object::from(corner_owner)) : maps;
                int64_t vertex_index = index_or_minus_one(corner_maps.vertices, corner->vertex);
                // emplace keeps the first entry for a key, so a vertex shared by many corners is
                // listed once. Pairs sort by object and then by vertex: (0, 7) comes before (1,
                // 2), whatever the order of the selection.
                vertices_met.emplace(std::pair{corner_maps.order, vertex_index},
                                     std::pair{corner_owner, corner->vertex});
                j.begin_object();
                j.key("vertex"); j.integer(vertex_index);
                j.key("position"); j.float3(&corner->vertex->position.x);
                j.key("normal"); j.float3(&corner->normal.x);
                j.end_object();
            }
            j.end_array();
            j.end_object();
        }
        // Each surface's triangle list is freed before the next surface is read, after its corners
        // have been written out.
        list_free(&triangles);
        j.end_array();
        j.end_object();
    }
    list_free(&selection);
    j.end_array();

    j.key("vertices");
    j.begin_array();
    for (const auto &[key, item] : vertices_met) {
        auto [owner, vertex] = item;
        // Without an owner there is no object to name or to ask for surfaces, so such a vertex
        // appears only in the triangles above.
        if (!owner) continue;
        Object *object = Object::from(owner);
        ObjectIndex::Maps &maps = index.of(object);
        j.begin_object();
        j.key("object"); j.string(object->name);
        j.key("object_index"); j.integer(key.first);
        j.key("vertex"); j.integer(key.second);
        j.key("surfaces");
        j.begin_array();
        // The list holds surface records of the owner, so their indexes are looked up in the
        // owner's maps.
        HostList *users = surfaces_of_object_vertex(owner, vertex);
        for (HostList *u = users; u; u = u->next)
            j.integer(index_or_minus_one(maps.surfaces, static_cast<HostSurface *>(u->data)));
        list_free(&users);
        j.end_array();
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return j.text();
}

}  // namespace zel::cli
