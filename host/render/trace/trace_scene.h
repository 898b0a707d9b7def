// The scene as Embree holds it for tracing: one triangle geometry for every polygon (sharing
// the draw data's vertex and index arrays), and for each object's line strips one geometry of
// round linear curves whose radius is half the object's strand width. Built once, on every
// core, then read by any number of threads.
#pragma once

#include "render/draw_data.h"
#include "render/trace/strand_width.h"
#include "render/trace/vec3.h"

#include <embree3/rtcore.h>

#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

namespace zel::render::trace {

// How a surface of one material colour shines besides its colour: the draw data carries only
// the colour, so the materials are found again by it (the first of a colour wins).
struct SurfaceFinish {
    Rgba8 colour;
    V3 specular{0.04f, 0.04f, 0.04f};  // linear
    float exponent = 32;
    V3 emission;  // linear
};

struct SceneSettings {
    // How much thinner a strand is at its tip than at its root: 0 keeps the width, 1 ends in a
    // point. The geometry stays as it is; only the curves' radius changes along the strand.
    double taper = 0;
    int threads = 1;  // for building the structure
    std::vector<SurfaceFinish> finishes;
};

// What shading needs at a hit: where, which way the surface faces, its colour, and for a
// strand its direction and the point on its axis.
struct HitPoint {
    bool strand = false;
    V3 position;
    V3 normal;   // unit, facing the incoming ray
    V3 tangent;  // unit, root to tip (strands)
    V3 root;     // unit, the direction the strand leaves its surface in: its first segment's (strands)
    V3 axis;     // the point of the strand's axis under the hit (strands)
    float radius = 0;
    float length = 0;  // the strand's length from root to tip (strands)
    V3 albedo;    // linear colour
    V3 specular;  // surfaces: the highlight's colour and sharpness, and light of their own
    float exponent = 32;
    V3 emission;
};

class TraceScene {
public:
    // Takes the draw data over (the triangles are traced from its arrays). Nothing when Embree
    // cannot build the scene, with `data` left as it was and the reason in `error`.
    static std::unique_ptr<TraceScene> build(DrawData &data, const std::vector<StrandGroup> &groups,
                                             const SceneSettings &settings, std::string &error);
    ~TraceScene();
    TraceScene(const TraceScene &) = delete;
    TraceScene &operator=(const TraceScene &) = delete;

    RTCScene handle() const { return scene_; }
    // The length of the diagonal of the box around the scene (1 for an empty scene).
    float size() const { return size_; }
    // Fills `hit` from a ray's closest hit.
    void describe(const RTCRayHit &ray_hit, HitPoint &hit) const;

private:
    // An array that is not cleared when made: the threads that fill it touch its pages first.
    template <class T> struct Buffer {
        std::unique_ptr<T[]> items;
        size_t size = 0;
        void allocate(size_t n) {
            items.reset(new T[n]);
            size = n;
        }
        T &operator[](size_t i) { return items[i]; }
        const T &operator[](size_t i) const { return items[i]; }
    };
    struct Curves {
        Buffer<float> points;       // x, y, z, radius per point, then four zeros
        Buffer<uint32_t> segments;  // first point of each segment
        Buffer<uint32_t> strip;     // the strip (in DrawData::strips) of each segment
    };
    TraceScene() = default;
    static Curves fill_curves(const DrawData &data, const StrandGroup &group, double taper, int threads);
    V3 texel(int texture, float u, float v) const;
    // Whether the texture at the hit's place is less than half opaque, so that rays go through.
    bool cut_out(uint32_t triangle, float u, float v) const;
    int32_t texture_of(uint32_t triangle) const;
    static void filter(const RTCFilterFunctionNArguments *args);

    RTCDevice device_ = nullptr;
    RTCScene scene_ = nullptr;
    DrawData data_;
    std::vector<Curves> curves_;                            // by geometry id - 1
    std::vector<uint32_t> batch_first_;                     // first triangle of each batch
    std::vector<bool> has_holes_;                           // by texture: some texel less than half opaque
    std::unordered_map<uint32_t, SurfaceFinish> finishes_;  // by colour, r | g << 8 | b << 16
    SurfaceFinish default_finish_;
    float size_ = 1;
};

// From 8-bit and 0..1 colour components (sRGB) to linear light.
float linear_from_byte(uint8_t c);
float linear_from_srgb(float c);

}  // namespace zel::render::trace
