// Plain draw data: what a scene hands to a renderer (OpenGL or the software rasteriser).
// Flat arrays of indexed triangles and of line strips with their colours and textures; nothing
// here knows of objects, surfaces or windows. A renderer takes it once per change of the scene.
#pragma once

#include "render/textures/texture_image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zel::render {

struct Vec3f {
    float x = 0, y = 0, z = 0;
};

// A colour with components from 0 to 1.
struct Colour {
    float r = 1, g = 1, b = 1;
};

// A colour as the vertices carry it: 8 bits a component.
struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};
Rgba8 to_rgba8(Colour c);

// One corner of a triangle. The normal is of unit length for a triangle with an area (the
// corner's own normal, or the triangle's plane where the corner has none); u and v are the
// texture coordinates with the object's repeat and offset applied.
struct DrawVertex {
    Vec3f p;
    Vec3f n;
    float u = 0, v = 0;
    Rgba8 colour;
};
static_assert(sizeof(DrawVertex) == 36, "the layout the vertex buffers take as they are");

// `count` indices from `first` in DrawData::indices (three a triangle), all drawn with one
// texture: an index into DrawData::textures, or -1 for none. One-sided triangles are never
// seen from behind (closed tubes wound outwards, ribbons with a quad for each side), so a
// renderer may skip those that face away; the rest show from both sides.
struct TriangleBatch {
    uint32_t first = 0;
    uint32_t count = 0;
    int32_t texture = -1;
    bool one_sided = false;
};

// A polyline of `count` points starting at `first` in DrawData::line_points; it draws
// count - 1 segments (a closed strip also joins its last point to its first).
struct LineStrip {
    uint32_t first = 0;
    uint32_t count = 0;
    Colour colour;
    bool closed = false;
};

struct DrawData {
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<TriangleBatch> batches;
    std::vector<Vec3f> line_points;
    std::vector<LineStrip> strips;
    std::vector<std::shared_ptr<const TextureImage>> textures;

    void clear() { *this = DrawData(); }
    size_t triangle_count() const { return indices.size() / 3; }

    // Adds indices to the last batch, or starts a new one when the texture or the sidedness
    // changes. Triangles wind counter-clockwise seen from their front.
    void add_triangle(uint32_t a, uint32_t b, uint32_t c, int32_t texture = -1, bool one_sided = false) {
        if (batches.empty() || batches.back().texture != texture || batches.back().one_sided != one_sided)
            batches.push_back({uint32_t(indices.size()), 0, texture, one_sided});
        indices.insert(indices.end(), {a, b, c});
        batches.back().count += 3;
    }
    // Starts a strip that the next add_point calls fill.
    void begin_strip(Colour c, bool closed = false) {
        strips.push_back({uint32_t(line_points.size()), 0, c, closed});
    }
    void add_point(Vec3f p) {
        line_points.push_back(p);
        ++strips.back().count;
    }
};

// The box around everything that draws; empty when nothing does.
struct Bounds {
    Vec3f min{}, max{};
    bool empty = true;
    void add(Vec3f p);
};
Bounds bounds_of(const DrawData &data);

}  // namespace zel::render
