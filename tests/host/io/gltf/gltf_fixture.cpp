/*
 * Builds small glTF documents in memory for tests. JSON collects in `doc` and raw bytes in `bin_`.
 * Data goes in bottom up: bytes become a buffer view, an accessor describes the view, and a
 * primitive naming accessors becomes a mesh with a node, so each helper returns the index that the
 * next one takes. `gltf()` and `glb()` work on copies and fill in buffer 0 only there, so a
 * fixture can be edited and written again at any time.
 */
#include "gltf_fixture.h"

namespace zel::host::test {

// Three bytes become four digits; a rest of one or two bytes is filled up with '='. The single
// byte 'M' (77) gives 77 >> 2 = 19 and (77 & 3) << 4 = 16, so "TQ==". Empty input gives an empty
// string.
std::string base64(const std::string &bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed: 0xFF would otherwise widen
        // to 0xFFFFFFFF and overwrite its neighbours' bits.
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int k = 3; k >= 0; --k) out += digits[(v >> (6 * k)) & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

GltfFixture::GltfFixture() {
    // The view list starts empty but `buffers` already has one object, since each view names
    // buffer 0 and the writers set its length there.
    doc = {{"asset", {{"version", "2.0"}}},
           {"scene", 0},
           {"scenes", {{{"nodes", nlohmann::json::array()}}}},
           {"nodes", nlohmann::json::array()},
           {"meshes", nlohmann::json::array()},
           {"buffers", nlohmann::json::array({nlohmann::json::object()})},
           {"bufferViews", nlohmann::json::array()},
           {"accessors", nlohmann::json::array()}};
}

// Padding goes in before the offset is recorded, so each view starts at a multiple of four: after
// a 6-byte view the next begins at byte 8, and the two zeros between belong to neither. A stride
// of 0 leaves `byteStride` out, which means tightly packed.
int GltfFixture::view_bytes(const std::string &bytes, int stride) {
    while (bin_.size() % 4 != 0) bin_ += '\0';
    nlohmann::json v = {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", bytes.size()}};
    if (stride != 0) v["byteStride"] = stride;
    bin_ += bytes;
    doc["bufferViews"].push_back(v);
    return int(doc["bufferViews"].size()) - 1;
}

// `offset` counts from the start of the view, not of the buffer. A negative view leaves
// `bufferView` out, which glTF reads as all zeros, the base for a purely sparse accessor. The
// count is written as given, without a check against the view.
int GltfFixture::accessor(int view, int component_type, size_t count, const char *type, size_t offset, bool normalized) {
    nlohmann::json a = {{"componentType", component_type}, {"count", count}, {"type", type}};
    if (view >= 0) a["bufferView"] = view;
    if (offset != 0) a["byteOffset"] = offset;
    if (normalized) a["normalized"] = true;
    doc["accessors"].push_back(a);
    return int(doc["accessors"].size()) - 1;
}

int GltfFixture::positions(const std::vector<float> &xyz) {
    int a = accessor(view(xyz), 5126, xyz.size() / 3, "VEC3");
    std::vector<float> lo(3, 0), hi(3, 0);
    for (size_t i = 0; i < xyz.size(); ++i) {
        size_t c = i % 3;
        // The first vertex seeds both bounds, so the initial zeros don't leak in: x values 2 and 5
        // give a minimum of 2, not 0.
        lo[c] = i < 3 ? xyz[i] : std::min(lo[c], xyz[i]);
        hi[c] = i < 3 ? xyz[i] : std::max(hi[c], xyz[i]);
    }
    doc["accessors"][size_t(a)]["min"] = lo;
    doc["accessors"][size_t(a)]["max"] = hi;
    return a;
}

int GltfFixture::texcoords(const std::vector<float> &uv) { return accessor(view(uv), 5126, uv.size() / 2, "VEC2"); }

int GltfFixture::indices(const std::vector<uint32_t> &ix) { return accessor(view(ix), 5125, ix.size(), "SCALAR"); }

// The new node also becomes a root of scene 0. A caller that hangs it under another node must
// replace that root list afterwards.
int GltfFixture::mesh_node(nlohmann::json primitive, const std::string &name) {
    doc["meshes"].push_back({{"primitives", nlohmann::json::array({primitive})}});
    nlohmann::json node = {{"mesh", doc["meshes"].size() - 1}};
    if (!name.empty()) node["name"] = name;
    doc["nodes"].push_back(node);
    int n = int(doc["nodes"].size()) - 1;
    doc["scenes"][0]["nodes"].push_back(n);
    return n;
}

// The indented dump spreads the JSON over many lines, which gives messages that name a line
// something to point at.
std::string GltfFixture::gltf(const std::string &bin_uri) const {
    nlohmann::json d = doc;
    d["buffers"][0]["byteLength"] = bin_.size();
    d["buffers"][0]["uri"] = bin_uri.empty() ? "data:application/octet-stream;base64," + base64(bin_) : bin_uri;
    return d.dump(1);
}

std::string GltfFixture::glb() const {
    nlohmann::json d = doc;
    d["buffers"][0]["byteLength"] = bin_.size();
    std::string json = d.dump();
    while (json.size() % 4 != 0) json += ' ';
    std::string bin = bin_;
    while (bin.size() % 4 != 0) bin += '\0';
    // Writes the lowest byte first whatever the host's byte order: 2 becomes 02 00 00 00.
    auto word = [](std::string &out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
    };
    std::string out = "glTF";
    word(out, 2);
    // Chunk lengths include padding, while `byteLength` above keeps the unpadded size: a 6-byte
    // buffer has byteLength 6 and a chunk of 8. An empty buffer adds neither a chunk nor its 8
    // header bytes.
    word(out, uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    word(out, uint32_t(json.size()));
    word(out, 0x4E4F534A);
    out += json;
    if (!bin.empty()) {
        word(out, uint32_t(bin.size()));
        word(out, 0x004E4942);
        out += bin;
    }
    return out;
}

GltfFixture rich_gltf() {
    GltfFixture f;
    std::vector<float> interleaved = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1};
    int view = f.view(interleaved, 20);
    int position = f.accessor(view, 5126, 4, "VEC3");
    f.doc["accessors"][size_t(position)]["min"] = {0, 0, 0};
    f.doc["accessors"][size_t(position)]["max"] = {1, 1, 0};
    int texcoord = f.accessor(view, 5126, 4, "VEC2", 12);
    // Four zero positions with entries 1 and 3 replaced: (0,0,0), (1,0,0), (0,0,0), (0,1,1).
    int sparse = f.accessor(-1, 5126, 4, "VEC3");
    f.doc["accessors"][size_t(sparse)]["sparse"] = {
        {"count", 2},
        {"indices", {{"bufferView", f.view(std::vector<uint16_t>{1, 3})}, {"componentType", 5123}}},
        {"values", {{"bufferView", f.view(std::vector<float>{1, 0, 0, 0, 1, 1})}}}};
    int quad = f.indices({0, 1, 2, 3});
    f.doc["materials"] = {{{"name", "red"},
                           {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}, {"baseColorTexture", {{"index", 0}}}}}}};
    f.doc["textures"] = {{{"source", 0}}};
    f.doc["images"] = {{{"uri", "red.png"}}};
    f.mesh_node({{"attributes", {{"POSITION", position}, {"TEXCOORD_0", texcoord}}},
                 {"indices", f.indices({0, 1, 2, 0, 2, 3})},
                 {"material", 0}},
                "triangles");
    f.doc["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", position}}}, {"indices", quad}, {"mode", 5}});
    f.doc["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", position}}}, {"indices", quad}, {"mode", 6}});
    f.mesh_node({{"attributes", {{"POSITION", sparse}}}, {"indices", quad}, {"mode", 1}}, "lines");
    f.doc["meshes"][1]["primitives"].push_back({{"attributes", {{"POSITION", sparse}}}, {"mode", 3}});
    f.doc["meshes"][1]["primitives"].push_back({{"attributes", {{"POSITION", sparse}}}, {"mode", 2}});
    f.doc["nodes"][0]["matrix"] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    f.doc["nodes"].push_back({{"name", "group"},
                              {"translation", {1, 2, 3}},
                              {"rotation", {0, 0, 0.6, 0.8}},
                              {"scale", {2, 2, 2}},
                              {"children", {1}}});
    // `mesh_node` made nodes 0 and 1 roots, but node 1 is now a child of the group, node 2, so the
    // list is replaced.
    f.doc["scenes"][0]["nodes"] = {0, 2};
    return f;
}

}  // namespace zel::host::test
