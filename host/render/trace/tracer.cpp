#include "render/trace/tracer.h"

#include "render/trace/sampling.h"
#include "render/trace/shading.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zel::render::trace {

namespace {

constexpr int tile_side = 16;
constexpr float pi = 3.14159265358979f;
// The key light is a small disc (the sun's is half a degree; a little more softens the edges of
// strand shadows), and occlusion looks this far, as a share of the scene's size.
constexpr float light_radius = 0.03f;
constexpr float occlusion_reach = 0.12f;

// What a pixel's sample points serve.
enum Purpose : uint32_t { in_pixel = 1, on_light, to_sky };

struct Context {
    const TraceScene &scene;
    const Camera &camera;
    Lighting lighting;
    V3 background;  // linear display value
    int samples;
    float offset;   // how far rays start off a surface
};

bool occluded(const Context &c, V3 from, V3 dir, float near, float far) {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay ray{};
    ray.org_x = from.x, ray.org_y = from.y, ray.org_z = from.z;
    ray.dir_x = dir.x, ray.dir_y = dir.y, ray.dir_z = dir.z;
    ray.tnear = near;
    ray.tfar = far;
    ray.mask = ~0u;
    ray.flags = 0;
    rtcOccluded1(c.scene.handle(), &context, &ray);
    return ray.tfar < 0;
}

// Where rays that leave a hit start, and how far along they begin: strands from their axis past
// their own surface, surfaces from just above the hit.
void departure(const Context &c, const HitPoint &hit, V3 &from, float &near) {
    if (hit.strand) {
        from = hit.axis;
        near = hit.radius * 1.5f + c.offset;
    } else {
        from = hit.position + hit.normal * c.offset;
        near = 0;
    }
}

// A direction about `n`, cosine-weighted, from two numbers in [0, 1).
V3 cosine_direction(V3 n, float u, float v) {
    V3 a, b;
    frame_around(n, a, b);
    const float r = std::sqrt(u), phi = 2 * pi * v;
    return normalise(a * (r * std::cos(phi)) + b * (r * std::sin(phi)) + n * std::sqrt(std::max(0.0f, 1 - u)), n);
}

V3 shade(const Context &c, const RTCRayHit &rh, uint32_t px, uint32_t py, uint32_t s) {
    HitPoint hit;
    c.scene.describe(rh, hit);
    const V3 to_eye = -normalise({rh.ray.dir_x, rh.ray.dir_y, rh.ray.dir_z});
    V3 from;
    float near = 0;
    departure(c, hit, from, near);

    // Key light through a point of its disc.
    V3 a, b;
    frame_around(c.lighting.key_direction, a, b);
    float lu = 0, lv = 0;
    sample_point(px, py, s, on_light, lu, lv);
    const float lr = light_radius * std::sqrt(lu), lphi = 2 * pi * lv;
    const V3 to_light = normalise(c.lighting.key_direction + a * (lr * std::cos(lphi)) + b * (lr * std::sin(lphi)));
    V3 light = hit.emission;
    const V3 response = key_response(hit, to_eye, to_light, c.lighting);
    if ((response.x > 0 || response.y > 0 || response.z > 0) &&
        !occluded(c, from, to_light, near, std::numeric_limits<float>::infinity()))
        light = response;

    // Sky, unless something near is in the way.
    float su = 0, sv = 0;
    sample_point(px, py, s, to_sky, su, sv);
    const V3 sky_dir = cosine_direction(hit.normal, su, sv);
    if (!occluded(c, from, sky_dir, near, c.scene.size() * occlusion_reach))
        light += ambient_response(hit, sky_dir, c.lighting);
    return {filmic(light.x), filmic(light.y), filmic(light.z)};
}

V3 camera_ray(const Camera &cam, float x, float y) {
    const double dx = (x - cam.centre_x) / cam.focal, dy = (cam.centre_y - y) / cam.focal;
    return {float(cam.forward[0] + dx * cam.right[0] + dy * cam.up[0]),
            float(cam.forward[1] + dx * cam.right[1] + dy * cam.up[1]),
            float(cam.forward[2] + dx * cam.right[2] + dy * cam.up[2])};
}

void trace_tile(const Context &c, int tile_x, int tile_y, Image &out) {
    const Camera &cam = c.camera;
    const int x_end = std::min(cam.width, (tile_x + 1) * tile_side), y_end = std::min(cam.height, (tile_y + 1) * tile_side);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    context.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
    for (int y = tile_y * tile_side; y < y_end; ++y) {
        for (int x = tile_x * tile_side; x < x_end; ++x) {
            V3 sum{};
            for (int s = 0; s < c.samples; ++s) {
                float ox = 0.5f, oy = 0.5f;
                if (c.samples > 1) sample_point(uint32_t(x), uint32_t(y), uint32_t(s), in_pixel, ox, oy);
                // A direction whose component along the view is 1, so that t is the depth.
                const V3 d = camera_ray(cam, float(x) + ox, float(y) + oy);
                RTCRayHit rh{};
                rh.ray.org_x = float(cam.eye[0]), rh.ray.org_y = float(cam.eye[1]), rh.ray.org_z = float(cam.eye[2]);
                rh.ray.dir_x = d.x, rh.ray.dir_y = d.y, rh.ray.dir_z = d.z;
                rh.ray.tnear = float(cam.near);
                rh.ray.tfar = std::numeric_limits<float>::infinity();
                rh.ray.mask = ~0u;
                rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
                rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
                rtcIntersect1(c.scene.handle(), &context, &rh);
                sum += rh.hit.geomID == RTC_INVALID_GEOMETRY_ID ? c.background
                                                                : shade(c, rh, uint32_t(x), uint32_t(y), uint32_t(s));
            }
            const V3 mean = sum * (1.0f / float(c.samples));
            uint8_t *p = &out.rgb[(size_t(y) * size_t(cam.width) + size_t(x)) * 3];
            p[0] = srgb_byte(mean.x);
            p[1] = srgb_byte(mean.y);
            p[2] = srgb_byte(mean.z);
        }
    }
}

}  // namespace

Image trace_picture(const TraceScene &scene, const Camera &camera, const TraceOptions &options) {
    Image out(camera.width, camera.height);
    Context c{scene, camera, {}, {}, std::max(options.samples, 1), scene.size() * 2e-5f};
    c.lighting.key_direction = normalise({float(options.light[0]), float(options.light[1]), float(options.light[2])});
    c.background = {linear_from_srgb(options.background.r), linear_from_srgb(options.background.g),
                    linear_from_srgb(options.background.b)};
    const int tiles_x = (camera.width + tile_side - 1) / tile_side, tiles_y = (camera.height + tile_side - 1) / tile_side;
    parallel_for(size_t(tiles_x) * size_t(tiles_y), 1, options.threads, [&](size_t begin, size_t end) {
        for (size_t t = begin; t < end; ++t) trace_tile(c, int(t % size_t(tiles_x)), int(t / size_t(tiles_x)), out);
    });
    return out;
}

}  // namespace zel::render::trace
