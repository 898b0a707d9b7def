// Small glTF files made in the tests: a JSON document with one binary buffer that the helper
// fills, written as .gltf text (the buffer as a data URI or a file beside it) or as .glb bytes.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zel::host::test {

std::string base64(const std::string &bytes);

class GltfFixture {
public:
    GltfFixture();

    nlohmann::json doc;  // edit freely; buffers[0] is written from bin()
    const std::string &bin() const { return bin_; }
    std::string &bin() { return bin_; }

    // Appends the values' bytes (4-byte aligned) as a new buffer view; returns its index.
    template <class T> int view(const std::vector<T> &values, int stride = 0) {
        std::string bytes(values.size() * sizeof(T), '\0');
        if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
        return view_bytes(bytes, stride);
    }
    int view_bytes(const std::string &bytes, int stride = 0);
    // A new accessor; returns its index.
    int accessor(int view, int component_type, size_t count, const char *type, size_t offset = 0, bool normalized = false);
    // Float positions as a VEC3 accessor with min and max, texture coordinates as VEC2.
    int positions(const std::vector<float> &xyz);
    int texcoords(const std::vector<float> &uv);
    int indices(const std::vector<uint32_t> &ix);
    // A mesh of one primitive and a node that places it under the scene; returns the node.
    int mesh_node(nlohmann::json primitive, const std::string &name = "");

    // The document with buffers[0] as a data URI (or as `bin_uri`, a file the caller writes).
    std::string gltf(const std::string &bin_uri = "") const;
    std::string glb() const;

private:
    std::string bin_;
};

// Something of everything the reader reads: nested nodes placed by a matrix and by translation,
// rotation and scale; triangles with texture coordinates from an interleaved view, a strip, a
// fan, lines, a line strip and a loop; sparse positions; a material with a texture.
GltfFixture rich_gltf();

}  // namespace zel::host::test
