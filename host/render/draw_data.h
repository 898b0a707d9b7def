// Plain draw data: what a scene hands to the rasteriser. Flat arrays of triangles and line
// strips with their colours; nothing here knows of objects, surfaces or windows.
#pragma once

#include <cstdint>
#include <vector>

namespace zel::render {

struct Vec3f {
    float x = 0, y = 0, z = 0;
};

// A colour with components from 0 to 1.
struct Colour {
    float r = 1, g = 1, b = 1;
};

// One triangle: three corners with their normals and one colour. A zero normal means "use the
// triangle's own plane".
struct DrawTriangle {
    Vec3f p[3];
    Vec3f n[3];
    Colour colour;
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
    std::vector<DrawTriangle> triangles;
    std::vector<Vec3f> line_points;
    std::vector<LineStrip> strips;

    void clear() {
        triangles.clear();
        line_points.clear();
        strips.clear();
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
