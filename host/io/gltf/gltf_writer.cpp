/*
 * Turns a scene into a glTF document with one buffer and sends it out in binary or text form.
 * GltfWriter works in three steps whose order matters. Planning gives the written objects a plan
 * each, sorts their surfaces into groups by material and makes the glTF vertices. Building the
 * JSON assigns buffer views and offsets from the counts in those plans. Writing walks the same
 * plans again and streams the bytes, so the buffer is not held as a whole. A change to the layout
 * in document() needs the same change in write_binary, or the offsets point at the wrong bytes.
 */
#include "io/gltf/gltf_writer.h"

#include "io/model/export_names.h"
#include "io/gltf/material_pbr.h"
#include "io/model/object_vertices.h"
#include "scene/item_range.h"
#include "scene/hair_objects.h"
#include "threads/parallel_for.h"
#include "topology/triangulate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <tuple>

namespace zel::host::io {
namespace {

static_assert(std::endian::native == std::endian::little, "glTF buffers are little-endian, written as the host holds them");

using Json = nlohmann::ordered_json;

constexpr int array_buffer = 34962, element_array_buffer = 34963;
constexpr int float_type = 5126, uint_type = 5125;
// Stands for "no such entry": a material without a line group yet, or the end of a chain of glTF
// vertices.
constexpr uint32_t none = UINT32_MAX;

// Where a material of the scene is used: with a texture or not, on one side or both.
using MaterialKey = std::tuple<uint32_t, std::string, bool>;

// The box of the points added, for the min and max of a POSITION accessor; without points it stays
// at zero. A component that is NaN or infinite is passed over, as JSON has no form for it, while
// the point's other components still count.
struct Bounds {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool empty = true;
    void add(const HostPoint3 &p) {
        const float v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(v[i])) continue;
            lo[i] = empty ? v[i] : std::min(lo[i], v[i]);
            hi[i] = empty ? v[i] : std::max(hi[i], v[i]);
        }
        empty = false;
    }
};

// Line surfaces of one material: written from the scene, over the object's vertices.
struct LineGroup {
    uint32_t material;   // the glTF material
    uint64_t count = 0;  // indices
};

// Triangles of one material, over glTF vertices of their own (a primitive with vertices of its
// own is what every importer reads alike: some copy shared vertices once per primitive).
struct TriangleGroup {
    uint32_t material;
    std::vector<HostPoint3> positions, normals;  // per glTF vertex
    std::vector<float> texcoords;                // u and t per glTF vertex
    Bounds bounds;
    std::vector<uint32_t> indices;
    // first_slot[v] is the newest glTF vertex made from scene vertex v, next_slot[slot] the one
    // made before it, and `none` ends the chain. If vertex 5 became slots 2 and 9, first_slot[5]
    // is 9, next_slot[9] is 2 and next_slot[2] is none.
    std::vector<uint32_t> first_slot, next_slot;  // the glTF vertices of each scene vertex, while planning
};

// What one object becomes.
struct ObjectPlan {
    Object *object = nullptr;
    int node = -1;
    std::vector<int> children;
    // Lines over the object's vertices in list order (then the ones its list lacks).
    std::vector<Vertex *> extras;
    uint32_t vertex_count = 0;
    Bounds line_bounds;
    std::vector<LineGroup> lines;
    std::vector<uint32_t> line_group_of_material;  // scene material -> index in `lines`
    std::vector<TriangleGroup> triangles;
    bool two_sided = false;  // ribbon hair: every polygon seen from both sides
};

// JSON text must be UTF-8; names from older files are often Latin-1. (The JSON is dumped with
// invalid bytes replaced in any case; this only decides whether to say so.)
bool is_utf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The first byte of a character gives the number of bytes that must follow it, each of the
        // form 10xxxxxx. A Latin-1 "café" ends in the byte E9, which asks for two more where none
        // are left, so the answer is false.
        size_t n = 0;
        if (c < 0x80)
            n = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        if (text.size() - i - 1 < n) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// An open line of 4 corners has 3 segments, a closed one 4. A closed line of 2 corners has 1, as
// the way back would repeat the same segment. write_line_indices takes a result equal to
// corner_total to mean a closed line, and plan_object doubles the result for the accessor's count,
// so both depend on this rule.
uint64_t segments_of(const Surface &s) {
    if (s.corner_total < 2) return 0;
    if (s.type() == surface_closed_line && s.corner_total > 2) return s.corner_total;
    return s.corner_total - 1;
}

const HostCorner *corner(const HostList *cell) { return static_cast<const HostCorner *>(cell->data); }

// The binary buffer, as raw bytes or as base64 text inside the JSON.
class BinaryOut {
public:
    // In base64 form up to two bytes can wait in pending_ between calls, as three bytes make four
    // characters, and finish() has to follow the last put(). Raw bytes pass straight through and
    // need no finish().
    BinaryOut(OutputBuffer &out, bool base64) : out_(out), base64_(base64) {}
    void put(const void *data, size_t size) {
        written_ += size;
        if (!base64_) {
            out_.put(std::string_view(static_cast<const char *>(data), size));
            return;
        }
        const unsigned char *p = static_cast<const unsigned char *>(data), *end = p + size;
        while (pending_count_ != 0 && p != end) {  // the group the last call left open
            pending_[pending_count_++] = *p++;
            if (pending_count_ == 3) flush_group();
        }
        // Whole groups straight from the data, a few thousand characters to a put.
        char text[4096];
        while (end - p >= 3) {
            // The array holds 1024 groups, so at most 3072 bytes become 4096 characters in one
            // put.
            const size_t groups = std::min(size_t(end - p) / 3, sizeof text / 4);
            for (size_t g = 0; g < groups; ++g, p += 3) encode(p, text + 4 * g);
            out_.put(std::string_view(text, 4 * groups));
        }
        while (p != end) pending_[pending_count_++] = *p++;
    }
    void finish() {
        if (!base64_ || pending_count_ == 0) return;
        // Zero bytes fill the group for encode(), then '=' replaces the characters made of filling
        // alone. One leftover byte 4D becomes "TQ==", and two leftover bytes end in a single '='.
        size_t n = pending_count_;
        while (pending_count_ < 3) pending_[pending_count_++] = 0;
        char text[4];
        encode(pending_, text);
        for (size_t i = n + 1; i < 4; ++i) text[i] = '=';
        out_.put(std::string_view(text, 4));
        pending_count_ = 0;
    }
    uint64_t written() const { return written_; }

private:
    static void encode(const unsigned char group[3], char text[4]) {
        static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        uint32_t v = uint32_t(group[0]) << 16 | uint32_t(group[1]) << 8 | group[2];
        for (int k = 0; k < 4; ++k) text[k] = digits[(v >> (18 - 6 * k)) & 63];
    }
    void flush_group() {
        char text[4];
        encode(pending_, text);
        out_.put(std::string_view(text, 4));
        pending_count_ = 0;
    }

    OutputBuffer &out_;
    bool base64_;
    unsigned char pending_[3] = {};
    size_t pending_count_ = 0;
    uint64_t written_ = 0;
};

// Values go out through a small staging array, in big writes.
template <class T> class Staged {
public:
    explicit Staged(BinaryOut &out) : out_(out) {}
    // Values still held go out when the object leaves its scope. Nothing else may write to the
    // same BinaryOut before that or a flush(), or the bytes would land out of order; write_binary
    // uses inner scopes for this reason.
    ~Staged() { flush(); }
    void push(T v) {
        if (used_ == size) flush();
        values_[used_++] = v;
    }
    void flush() {
        if (used_ != 0) out_.put(values_, used_ * sizeof(T));
        used_ = 0;
    }

private:
    static constexpr size_t size = 4096;
    BinaryOut &out_;
    T values_[size];
    size_t used_ = 0;
};

// The host's triangles of a block of surfaces, found on a worker thread: for surface k of the
// block, the corner numbers in indices[ends[k - 1], ends[k]) (none for a line).
struct SurfaceTriangles {
    std::vector<uint32_t> indices;
    std::vector<uint32_t> ends;

    // With ends {3, 3, 9} for a triangle, a line and a quad, k = 1 gives an empty span and k = 2
    // the six numbers at places 3 to 8. The span points into `indices` and lasts until the block
    // is filled again.
    std::span<const uint32_t> of(size_t k) const {
        const uint32_t begin = k == 0 ? 0 : ends[k - 1];
        return {indices.data() + begin, ends[k] - begin};
    }
};

// Made for a single write(): plans, materials and the buffer size grow without being reset, and
// document() moves the views and accessors out. The scene, the warnings and the carried images are
// held by reference or pointer and must outlive it.
class GltfWriter {
public:
    GltfWriter(Scene &scene, std::vector<std::string> &warnings, const CarriedImages *carried, const ParallelPlan &plan)
        : scene_(scene), names_(scene), warnings_(warnings), carried_(carried), plan_(plan) {}

    void write(OutputBuffer &out, GltfForm form) {
        plan_tree();
        Json doc = document();
        if (form == GltfForm::binary)
            write_glb(out, doc);
        else
            write_text(out, doc);
        // The warnings wait until the file is out, because non_finite_ and textured_lines_ are set
        // while the buffer is written.
        if (non_finite_ != 0)
            warnings_.push_back(std::to_string(non_finite_) + " numbers are NaN or infinite; the file will not read back as it was");
        if (clamped_materials_ != 0)
            warnings_.push_back(std::to_string(clamped_materials_) +
                                " surfaces named a material the scene does not have; written with material 0");
        if (textured_lines_)
            warnings_.push_back("lines with texture coordinates are written without them (glTF lines here carry positions only)");
        if (untriangulated_ != 0)
            warnings_.push_back(std::to_string(untriangulated_) +
                                " polygons have no triangles (fewer than three corners, or no area) and are left out");
    }

private:
    // ---- planning: what every object becomes, and the binary layout ----

    void plan_tree() {
        // The world gets a node just when it holds vertices or surfaces of its own. Its children
        // become roots beside that node, not children of it.
        Object *world = scene_.world();
        if (!world->vertices.empty() || !world->surfaces.empty()) roots_.push_back(plan_object(*world));
        for (Object *o : world->children) roots_.push_back(plan_subtree(*o));
    }

    // An object's plan comes before those of its descendants, and its place in plans_ is also its
    // node number. The parent is looked up by number after each recursive call, as plans_ may have
    // moved its elements while growing.
    int plan_subtree(Object &o) {
        int index = plan_object(o);
        for (Object *c : o.children) {
            int child = plan_subtree(*c);
            plans_[size_t(index)].children.push_back(child);
        }
        return index;
    }

    // Called once for a surface during planning, so the count is one of surfaces;
    // write_line_indices repeats the rule on its own in order not to count again. A scene without
    // materials gets 0 too, and add_materials then uses a default Material.
    uint32_t scene_material(uint32_t material) {
        if (material < scene_.materials.size()) return material;
        ++clamped_materials_;
        return 0;
    }

    uint32_t material_for(uint32_t material, const std::string &texture, bool two_sided) {
        MaterialKey key{material, texture, two_sided};
        // The number handed out is the key's place in materials_ and also the glTF material's
        // number, since add_materials writes them in that order.
        auto [it, added] = material_index_.try_emplace(key, uint32_t(materials_.size()));
        if (added) materials_.push_back(key);
        return it->second;
    }

    int plan_object(Object &o) {
        plans_.emplace_back();
        const size_t index = plans_.size() - 1;
        ObjectPlan plan;
        plan.object = &o;
        // Has to come before the surfaces: add_corner and write_line_indices use Vertex::index as
        // a place in the object's list followed by `extras`. The numbers must still hold when the
        // buffer is written, after all objects have been planned.
        plan.extras = number_vertices(o, 0);
        plan.vertex_count = uint32_t(o.vertices.size() + plan.extras.size());
        // Has at least one entry, because scene_material answers 0 even for a scene without
        // materials.
        plan.line_group_of_material.assign(std::max<size_t>(scene_.materials.size(), 1), none);
        plan.two_sided = is_ribbon_hair(scene_, o);
        bool has_lines = false;
        // The triangles of a window of surfaces at a time on the plan's threads, then the
        // surfaces in order, each polygon made glTF vertices from its triangles.
        const size_t per_block = std::max<size_t>(plan_.surfaces_per_block, 1);
        // Bounds how many triangles are held at a time: blocks of 256 surfaces and 4 threads make
        // a window of 4096 surfaces. The lower limits of 1 keep it from being 0, with which the
        // loop would not advance.
        const size_t window = per_block * size_t(std::max(plan_.threads, 1)) * 4;
        for (size_t first = 0; first < o.surfaces.size(); first += window) {
            const size_t count = std::min(window, o.surfaces.size() - first);
            find_triangles(o, first, count, per_block);
            size_t at = 0;
            for_each_in(o.surfaces, first, first + count, [&](Surface *s) {
                // Lines are counted as well, because find_triangles stores an end for them too.
                // With blocks of 256, surface 300 of the window is entry 44 of block 1.
                const size_t k = at++;
                if (s->is_line() && segments_of(*s) != 0) {
                    uint32_t m = scene_material(s->material);
                    uint32_t &group = plan.line_group_of_material[m];
                    if (group == none) {
                        group = uint32_t(plan.lines.size());
                        // Lines take the variant without texture and for one side, so a scene
                        // material gives an object one line group at most.
                        plan.lines.push_back({material_for(m, "", false)});
                    }
                    // Two indices to a segment, as lines are written in separate pairs: a closed
                    // line of 4 corners adds 8.
                    plan.lines[group].count += 2 * segments_of(*s);
                    has_lines = true;
                } else if (s->is_polygon()) {
                    plan_polygon(o, *s, triangle_blocks_[k / per_block].of(k % per_block), plan);
                }
            });
        }
        // The box covers all the vertices and not just those on lines, since the accessor it
        // describes holds them all.
        if (has_lines) {
            for (const Vertex *v : o.vertices) plan.line_bounds.add(v->rec.position);
            for (const Vertex *v : plan.extras) plan.line_bounds.add(v->rec.position);
        }
        for (TriangleGroup &g : plan.triangles) {
            g.first_slot = {};
            g.next_slot = {};
        }
        plans_[index] = std::move(plan);
        return int(index);
    }

    // The polygon's triangles, each corner made a glTF vertex of its group unless one with the
    // same vertex, normal and texture coordinates is there already.
    void plan_polygon(Object &o, Surface &s, std::span<const uint32_t> triangles, ObjectPlan &plan) {
        // Returns before material_for, so a polygon without triangles adds no material to the
        // file.
        if (triangles.empty()) {
            ++untriangulated_;
            return;
        }
        corners_.clear();
        for (const HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) corners_.push_back(corner(cell));
        const uint32_t material =
            material_for(scene_material(s.material), o.texture.value_or(""),
                         (s.flags & surface_two_sided_flag) != 0 || plan.two_sided);
        auto group = std::find_if(plan.triangles.begin(), plan.triangles.end(),
                                  [&](const TriangleGroup &g) { return g.material == material; });
        if (group == plan.triangles.end()) {
            plan.triangles.push_back({material});
            group = plan.triangles.end() - 1;
            group->first_slot.assign(plan.vertex_count, none);
        }
        TriangleGroup &g = *group;
        auto add_corner = [&](const HostCorner &c) {
            const uint32_t vertex = vertex_of(c.vertex)->index;
            // The format's v runs the other way, so 0.25 becomes 0.75. The comparison below needs
            // this turned value, as that is what the group stores.
            const float t = float(1.0 - double(c.v));
            for (uint32_t slot = g.first_slot[vertex]; slot != none; slot = g.next_slot[slot]) {
                // Compares bits, not values, so a NaN matches the same NaN and 0 does not match
                // -0. A cube whose six faces have different normals gives 4 vertices to a face, 24
                // in all from 8 scene vertices, while the two triangles of a face share theirs.
                if (std::memcmp(&g.normals[slot], &c.normal, sizeof c.normal) == 0 &&
                    std::bit_cast<uint32_t>(g.texcoords[2 * slot]) == std::bit_cast<uint32_t>(c.u) &&
                    std::bit_cast<uint32_t>(g.texcoords[2 * slot + 1]) == std::bit_cast<uint32_t>(t)) {
                    g.indices.push_back(slot);
                    return;
                }
            }
            const uint32_t slot = uint32_t(g.positions.size());
            g.positions.push_back(c.vertex->position);
            g.normals.push_back(c.normal);
            g.texcoords.push_back(c.u);
            g.texcoords.push_back(t);
            // The old head of the chain is kept as the successor before first_slot is overwritten;
            // in the other order the vertex would follow itself for ever.
            g.next_slot.push_back(g.first_slot[vertex]);
            g.first_slot[vertex] = slot;
            g.bounds.add(c.vertex->position);
            g.indices.push_back(slot);
        };
        for (uint32_t k : triangles) add_corner(*corners_[k]);
    }

    // The host's triangles of the surfaces [first, first + count) of `o`, in blocks, without
    // filling its cache with copies of every corner.
    void find_triangles(const Object &o, size_t first, size_t count, size_t per_block) {
        triangle_blocks_.resize(chunk_count(count, per_block));
        // A task works on the block numbered begin / per_block and on no other, so workers do not
        // write to the same block. This relies on ranges that start at multiples of per_block.
        parallel_for(count, per_block, plan_.threads, [&](size_t begin, size_t end) {
            SurfaceTriangles block = std::move(triangle_blocks_[begin / per_block]);  // its memory, again
            block.indices.clear();
            block.ends.clear();
            std::vector<const HostCorner *> corners;
            for_each_in(o.surfaces, first + begin, first + end, [&](const Surface *s) {
                surface_triangle_corners(*s, corners, block.indices);
                block.ends.push_back(uint32_t(block.indices.size()));
            });
            triangle_blocks_[begin / per_block] = std::move(block);
        });
    }

    // ---- the JSON document ----

    static Json floats(const float *v, int n) {
        Json a = Json::array();
        for (int i = 0; i < n; ++i) a.push_back(double(v[i]));
        return a;
    }

    // Places the next view at the end of the buffer so far, though no bytes are written yet. The
    // order of the calls is therefore the order in which write_binary must deliver the data.
    int view(uint64_t bytes, int target) {
        Json v = {{"buffer", 0}, {"byteOffset", buffer_bytes_}, {"byteLength", bytes}, {"target", target}};
        buffer_bytes_ += bytes;
        views_.push_back(std::move(v));
        return int(views_.size()) - 1;
    }

    int accessor(uint64_t count, int component_type, const char *type, int target, const Bounds *bounds = nullptr) {
        // Reads the width from the type's name: "SCALAR" gives 1, the digit in "VEC3" gives 3. So
        // 24 elements of VEC3 take 24 * 3 * 4 = 288 bytes, and offsets stay multiples of 4.
        const uint64_t components = type[0] == 'S' ? 1 : type[3] - '0';
        Json a = {{"bufferView", view(count * components * 4, target)},
                  {"componentType", component_type},
                  {"count", count},
                  {"type", type}};
        if (bounds != nullptr) {
            a["min"] = floats(bounds->lo, 3);
            a["max"] = floats(bounds->hi, 3);
        }
        accessors_.push_back(std::move(a));
        return int(accessors_.size()) - 1;
    }

    Json document() {
        Json nodes = Json::array(), meshes = Json::array();
        for (ObjectPlan &plan : plans_) {
            const Object &o = *plan.object;
            Json node = {{"name", &o == scene_.world() ? std::string("world") : names_.of(o)}};
            if (!is_utf8(node["name"].get<std::string>()))
                warnings_.push_back("object name '" + node["name"].get<std::string>() +
                                    "' is not UTF-8 text: its other bytes are written as replacement characters");
            // The data field (the hair's settings) goes with the node, when JSON can hold it.
            if (o.data) {
                if (is_utf8(*o.data))
                    node["extras"] = {{"data", *o.data}};
                else
                    warnings_.push_back("object '" + names_.of(o) + "': its data is not UTF-8 text and is not written");
            }
            Json primitives = Json::array();
            if (!plan.lines.empty()) {
                // One POSITION accessor serves all line groups of the object, and the indices of
                // the groups follow it in the buffer.
                int position = accessor(plan.vertex_count, float_type, "VEC3", array_buffer, &plan.line_bounds);
                for (const LineGroup &g : plan.lines)
                    primitives.push_back({{"attributes", {{"POSITION", position}}},
                                          {"indices", accessor(g.count, uint_type, "SCALAR", element_array_buffer)},
                                          {"material", g.material},
                                          {"mode", 1}});
            }
            for (const TriangleGroup &g : plan.triangles) {
                const uint64_t n = g.positions.size();
                // A braced list is evaluated from left to right, so the views are laid out as
                // positions, normals and texture coordinates, with the indices after them.
                Json attributes = {{"POSITION", accessor(n, float_type, "VEC3", array_buffer, &g.bounds)},
                                   {"NORMAL", accessor(n, float_type, "VEC3", array_buffer)},
                                   {"TEXCOORD_0", accessor(n, float_type, "VEC2", array_buffer)}};
                primitives.push_back({{"attributes", std::move(attributes)},
                                      {"indices", accessor(g.indices.size(), uint_type, "SCALAR", element_array_buffer)},
                                      {"material", g.material},
                                      {"mode", 4}});
            }
            if (!primitives.empty()) {
                node["mesh"] = meshes.size();
                meshes.push_back({{"name", node["name"]}, {"primitives", std::move(primitives)}});
            }
            if (!plan.children.empty()) node["children"] = plan.children;
            nodes.push_back(std::move(node));
        }

        Json doc = {{"asset", {{"version", "2.0"}, {"generator", "Zel"}}}, {"scene", 0},
                    {"scenes", Json::array({{{"nodes", roots_}}})}};
        if (!nodes.empty()) doc["nodes"] = std::move(nodes);
        if (!meshes.empty()) doc["meshes"] = std::move(meshes);
        // Must come before the buffer is described, because image() adds views and bytes for
        // carried images. Coming after the nodes, it puts the images behind all the geometry.
        add_materials(doc);
        if (buffer_bytes_ != 0) {
            doc["buffers"] = Json::array({{{"byteLength", buffer_bytes_}}});
            doc["bufferViews"] = std::move(views_);
            doc["accessors"] = std::move(accessors_);
        }
        return doc;
    }

    // A file name as a URI reference: bytes other than unreserved ones and '/' percent-encoded.
    static std::string uri_of(const std::string &path) {
        std::string out;
        // '/' stays as it is so that folders remain folders: "maps/a b.png" becomes
        // "maps/a%20b.png".
        for (unsigned char c : path) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
                out += char(c);
            } else {
                static const char hex[] = "0123456789ABCDEF";
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }

    // An image carried in a buffer view of its own (4-byte aligned), or named by its path.
    Json image(const std::string &texture) {
        const auto it = carried_ != nullptr ? carried_->find(texture) : CarriedImages::const_iterator();
        if (carried_ == nullptr || it == carried_->end()) return {{"uri", uri_of(texture)}};
        const uint64_t size = it->second.bytes.size();
        views_.push_back({{"buffer", 0}, {"byteOffset", buffer_bytes_}, {"byteLength", size}});
        // The view keeps the true size while the next offset is rounded up, so an image of 10
        // bytes takes 12 in the buffer. write_binary adds the same padding.
        buffer_bytes_ += (size + 3) / 4 * 4;
        carried_views_.push_back(&it->second);
        // From "maps/wood.png#2" this makes "wood.png#2", then "wood.png" and at last "wood".
        std::string name = texture.substr(texture.find_last_of('/') + 1);
        name = name.substr(0, name.find('#'));
        return {{"name", name.substr(0, name.rfind('.'))}, {"mimeType", it->second.mime_type}, {"bufferView", views_.size() - 1}};
    }

    // One name per glTF material, as importers match materials by name: the first use of a scene
    // material keeps its name, and a later one with another texture or sidedness (or another
    // material of the same name) takes a name that says how it differs.
    std::vector<std::string> material_names() const {
        const Material fallback;
        std::vector<std::string> names;
        std::set<std::string> taken;
        for (const auto &[index, texture, two_sided] : materials_) {
            const std::string &base = index < scene_.materials.size() ? scene_.materials[index].name : fallback.name;
            std::string name = base;
            // If "wood" is taken, its use with "maps/pine.png" on both sides becomes "wood
            // (pine.png, two-sided)". If that is taken as well, "wood 2", "wood 3" and so on are
            // tried.
            if (taken.count(name) != 0) {
                std::string variant = texture.empty() ? "plain" : texture.substr(texture.find_last_of('/') + 1);
                if (two_sided) variant += ", two-sided";
                name = base + " (" + variant + ")";
            }
            for (int n = 2; taken.count(name) != 0; ++n) name = base + " " + std::to_string(n);
            taken.insert(name);
            names.push_back(std::move(name));
        }
        return names;
    }

    void add_materials(Json &doc) {
        if (materials_.empty()) return;
        Json materials = Json::array(), textures = Json::array(), images = Json::array();
        std::map<std::string, int> texture_of;
        const Material fallback;
        const std::vector<std::string> names = material_names();
        for (size_t k = 0; k < materials_.size(); ++k) {
            const auto &[index, texture, two_sided] = materials_[k];
            const Material &m = index < scene_.materials.size() ? scene_.materials[index] : fallback;
            auto unit = [](float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 0.0; };
            // Transparency turns into alpha, so 0.25 gives 0.75; the "BLEND" set below is needed
            // for readers to heed it. metallicFactor is written out because the format takes 1
            // when it is absent.
            Json pbr = {{"baseColorFactor", {unit(m.rgb[0]), unit(m.rgb[1]), unit(m.rgb[2]), 1.0 - unit(m.trans)}},
                        {"metallicFactor", 0},
                        {"roughnessFactor", roughness_from_shininess(std::isfinite(m.shi) ? m.shi : 0)}};
            if (!texture.empty()) {
                // Materials that name the same texture share one entry. Textures and images are
                // added in pairs, so their numbers agree.
                auto [it, added] = texture_of.try_emplace(texture, int(textures.size()));
                if (added) {
                    images.push_back(image(texture));
                    textures.push_back({{"source", images.size() - 1}});
                }
                pbr["baseColorTexture"] = {{"index", it->second}};
            }
            Json material = {{"name", names[k]}, {"pbrMetallicRoughness", std::move(pbr)}};
            if (m.emis[0] > 0 || m.emis[1] > 0 || m.emis[2] > 0)
                material["emissiveFactor"] = {unit(m.emis[0]), unit(m.emis[1]), unit(m.emis[2])};
            if (unit(m.trans) > 0) material["alphaMode"] = "BLEND";
            if (two_sided) material["doubleSided"] = true;
            materials.push_back(std::move(material));
        }
        doc["materials"] = std::move(materials);
        if (!textures.empty()) {
            doc["textures"] = std::move(textures);
            doc["images"] = std::move(images);
        }
    }

    // ---- the binary buffer, in the order of the buffer views ----

    void position(Staged<float> &out, const HostPoint3 &p) {
        // Serves normals as well as positions. Numbers that are not finite are written as they are
        // and counted for the warning in write().
        for (float v : {p.x, p.y, p.z}) {
            if (!std::isfinite(v)) ++non_finite_;
            out.push(v);
        }
    }

    // Repeats the order of document(): for each object the line positions and line indices, then
    // positions, normals, texture coordinates and indices of each triangle group, and after all
    // objects the images. Nothing here looks at the offsets in the views, so they are right only
    // while both orders match.
    void write_binary(BinaryOut &bin) {
        for (const ObjectPlan &plan : plans_) {
            const Object &o = *plan.object;
            if (!plan.lines.empty()) {
                Staged<float> floats(bin);
                for (const Vertex *v : o.vertices) position(floats, v->rec.position);
                for (const Vertex *v : plan.extras) position(floats, v->rec.position);
                // write_line_indices stages its own values into the same `bin`, so the positions
                // still held here must go out first.
                floats.flush();
                for (size_t g = 0; g < plan.lines.size(); ++g) write_line_indices(o, plan, uint32_t(g), bin);
            }
            for (const TriangleGroup &g : plan.triangles) {
                {
                    Staged<float> floats(bin);
                    for (const HostPoint3 &p : g.positions) position(floats, p);
                }
                {
                    Staged<float> floats(bin);
                    for (const HostPoint3 &n : g.normals) {
                        // A polygon without area has no normal; the format wants unit ones.
                        bool zero = n.x == 0 && n.y == 0 && n.z == 0;
                        position(floats, zero ? HostPoint3{0, 0, 1} : n);
                    }
                }
                bin.put(g.texcoords.data(), g.texcoords.size() * sizeof(float));
                bin.put(g.indices.data(), g.indices.size() * sizeof(uint32_t));
            }
        }
        for (const CarriedImage *image : carried_views_) {
            static const char padding[3] = {0, 0, 0};
            bin.put(image->bytes.data(), image->bytes.size());
            // A size of 10 adds 2 bytes; for a size of 12 the outer % 4 turns the 4 into 0.
            bin.put(padding, (4 - image->bytes.size() % 4) % 4);
        }
    }

    void write_line_indices(const Object &o, const ObjectPlan &plan, uint32_t group, BinaryOut &bin) {
        Staged<uint32_t> out(bin);
        for (const Surface *s : o.surfaces) {
            // The choice of surfaces and material matches plan_object, so the number of indices
            // written equals the count in the group's accessor.
            if (!s->is_line() || segments_of(*s) == 0) continue;
            uint32_t m = s->material < scene_.materials.size() ? s->material : 0;
            if (plan.line_group_of_material[m] != group) continue;
            const HostList *first = s->rec.corners;
            const HostList *cell = first;
            for (; cell->next != nullptr; cell = cell->next) {
                textured_lines_ |= corner(cell)->u != 0 || corner(cell)->v != 0;
                out.push(vertex_of(corner(cell)->vertex)->index);
                out.push(vertex_of(corner(cell->next)->vertex)->index);
            }
            // Closes the line with a pair from the last corner, where the loop stopped, back to
            // the first.
            if (segments_of(*s) == s->corner_total) {
                out.push(vertex_of(corner(cell)->vertex)->index);
                out.push(vertex_of(corner(first)->vertex)->index);
            }
        }
    }

    // ---- the two containers ----

    static void word(OutputBuffer &out, uint32_t v) {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        out.put(std::string_view(b, 4));
    }

    void write_glb(OutputBuffer &out, const Json &doc) {
        // Bytes that are not UTF-8 come out as replacement characters; the library's default would
        // throw instead.
        std::string json = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
        while (json.size() % 4 != 0) json += ' ';
        const uint64_t bin = buffer_bytes_;
        // The file header takes 12 bytes, and each chunk has 8 bytes before its data. JSON of 1004
        // bytes and a buffer of 288 make 12 + 8 + 1004 + 8 + 288 = 1320.
        const uint64_t length = 12 + 8 + json.size() + (bin != 0 ? 8 + bin : 0);
        if (length > UINT32_MAX) {
            warnings_.push_back("the scene needs " + std::to_string(length) +
                                " bytes, more than a binary glTF file can hold (4 GiB); the file is cut short and cannot be read");
        }
        out.put("glTF");
        word(out, 2);
        word(out, uint32_t(length));
        word(out, uint32_t(json.size()));
        word(out, 0x4E4F534A);
        out.put(json);
        if (bin == 0) return;
        word(out, uint32_t(bin));
        word(out, 0x004E4942);
        BinaryOut binary(out, false);
        write_binary(binary);
    }

    void write_text(OutputBuffer &out, Json &doc) {
        // Marks where the data goes, so that the base64 text, a third longer than the buffer, is
        // streamed into its place and not built inside the JSON.
        static const std::string placeholder = "zel-buffer-data";
        if (buffer_bytes_ != 0) doc["buffers"][0]["uri"] = placeholder;
        std::string json = doc.dump(1, ' ', false, Json::error_handler_t::replace);
        size_t at = json.find('"' + placeholder + '"');
        if (at == std::string::npos) {
            out.put(json);
            out.put('\n');
            return;
        }
        // at + 1 keeps the opening quote, and the last part below starts with the closing one, so
        // the data ends up inside the JSON string.
        out.put(std::string_view(json).substr(0, at + 1));
        out.put("data:application/octet-stream;base64,");
        BinaryOut binary(out, true);
        write_binary(binary);
        // Without this, one or two last bytes of the buffer could be missing from the text.
        binary.finish();
        out.put(std::string_view(json).substr(at + 1 + placeholder.size()));
        out.put('\n');
    }

    Scene &scene_;
    ExportNames names_;
    std::vector<std::string> &warnings_;
    const CarriedImages *carried_;
    std::vector<const CarriedImage *> carried_views_;  // the images in the buffer, in its order
    std::vector<ObjectPlan> plans_;
    std::vector<int> roots_;
    std::vector<MaterialKey> materials_;
    std::map<MaterialKey, uint32_t> material_index_;
    const ParallelPlan plan_;
    std::vector<SurfaceTriangles> triangle_blocks_;  // the current window's
    std::vector<const HostCorner *> corners_;        // the current polygon's
    Json views_ = Json::array(), accessors_ = Json::array();
    // Serves as the offset of the next view while the document is built, and as the buffer's full
    // length after that.
    uint64_t buffer_bytes_ = 0;
    uint64_t non_finite_ = 0;
    size_t clamped_materials_ = 0;
    size_t untriangulated_ = 0;
    bool textured_lines_ = false;  // some line corner has texture coordinates, which are not written
};

}  // namespace

void write_gltf(Scene &scene, OutputBuffer &out, GltfForm form, std::vector<std::string> &warnings,
                const CarriedImages *carried) {
    write_gltf(scene, out, form, warnings, carried, ParallelPlan::for_run());
}

void write_gltf(Scene &scene, OutputBuffer &out, GltfForm form, std::vector<std::string> &warnings,
                const CarriedImages *carried, const ParallelPlan &plan) {
    // A new writer for each call, so no plans or counts carry over from an earlier file.
    GltfWriter(scene, warnings, carried, plan).write(out, form);
}

}  // namespace zel::host::io
