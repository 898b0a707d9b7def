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
constexpr float occlusion_reach = 0.06f;
// The shares of the key light and of the sky that reach a strand whose ray towards them meets
// something: what dense hair scatters on to the strands in its depth.
constexpr float key_through_hair = 0.55f, sky_through_hair = 0.75f;

// What a pixel's sample points serve.
enum Purpose : uint32_t { in_pixel = 1, on_light, to_sky };

struct Context {
    const TraceScene &scene;
    const Camera &camera;
    Lighting lighting;
    V3 key_a, key_b;  // across the key light's direction: the plane of its disc
    V3 background;    // linear display value
    int samples;
    float offset;  // how far rays start off a surface
};

// Where a ray that leaves a hit along `dir` starts, and how far along it begins: surfaces from
// just above the hit; strands from their axis, once the ray is out of the strand's own round
// side. A ray that runs nearly along the strand (light from the way the hair points) stays
// inside it for radius / sin(angle) and would find the strand in its own way.
void departure(const Context &c, const HitPoint &hit, V3 dir, V3 &from, float &near) {
    if (hit.strand) {
        const float along = dot(dir, hit.tangent);
        const float sine = std::sqrt(std::max(0.0f, 1 - along * along));
        from = hit.axis;
        near = hit.radius * 1.5f / std::max(sine, 1.0f / 16) + c.offset;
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

V3 camera_ray(const Camera &cam, float x, float y) {
    const double dx = (x - cam.centre_x) / cam.focal, dy = (cam.centre_y - y) / cam.focal;
    return {float(cam.forward[0] + dx * cam.right[0] + dy * cam.up[0]),
            float(cam.forward[1] + dx * cam.right[1] + dy * cam.up[1]),
            float(cam.forward[2] + dx * cam.right[2] + dy * cam.up[2])};
}

// A pixel's samples go to Embree eight at a time: they are close together, and a packet walks
// the structure once for all of them.
constexpr int lanes = 8;

void set_ray(RTCRay8 &r, int i, V3 from, V3 dir, float near, float far) {
    r.org_x[i] = from.x, r.org_y[i] = from.y, r.org_z[i] = from.z;
    r.dir_x[i] = dir.x, r.dir_y[i] = dir.y, r.dir_z[i] = dir.z;
    r.tnear[i] = near;
    r.tfar[i] = far;
    r.time[i] = 0;
    r.mask[i] = ~0u;
    r.id[i] = 0;
    r.flags[i] = 0;
}

RTCRayHit lane_of(const RTCRayHit8 &p, int i) {
    RTCRayHit h{};
    h.ray.org_x = p.ray.org_x[i], h.ray.org_y = p.ray.org_y[i], h.ray.org_z = p.ray.org_z[i];
    h.ray.dir_x = p.ray.dir_x[i], h.ray.dir_y = p.ray.dir_y[i], h.ray.dir_z = p.ray.dir_z[i];
    h.ray.tfar = p.ray.tfar[i];
    h.hit.Ng_x = p.hit.Ng_x[i], h.hit.Ng_y = p.hit.Ng_y[i], h.hit.Ng_z = p.hit.Ng_z[i];
    h.hit.u = p.hit.u[i], h.hit.v = p.hit.v[i];
    h.hit.primID = p.hit.primID[i];
    h.hit.geomID = p.hit.geomID[i];
    return h;
}

// What a sample's hit needs after its shadow and sky rays are back.
struct Pending {
    HitPoint hit;
    V3 response;  // the key light's share, if the light is not shadowed
    V3 sky_dir;
};

// The mean of a pixel's samples, as a linear display value.
V3 trace_pixel(const Context &c, uint32_t x, uint32_t y) {
    const Camera &cam = c.camera;
    RTCIntersectContext coherent, incoherent;
    rtcInitIntersectContext(&coherent);
    coherent.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
    rtcInitIntersectContext(&incoherent);
    const V3 eye{float(cam.eye[0]), float(cam.eye[1]), float(cam.eye[2])};
    const float sky_reach = c.scene.size() * occlusion_reach;

    V3 sum{};
    for (int first = 0; first < c.samples; first += lanes) {
        const int n = std::min(lanes, c.samples - first);
        alignas(32) int valid[lanes], shadow_valid[lanes], sky_valid[lanes];
        alignas(32) RTCRayHit8 primary;
        alignas(32) RTCRay8 shadow, sky;
        for (int i = 0; i < lanes; ++i) {
            valid[i] = i < n ? -1 : 0;
            float ox = 0.5f, oy = 0.5f;
            if (c.samples > 1) sample_point(x, y, uint32_t(first + i), in_pixel, ox, oy);
            // A direction whose component along the view is 1, so that t is the depth.
            set_ray(primary.ray, i, eye, camera_ray(cam, float(x) + ox, float(y) + oy), float(cam.near),
                    std::numeric_limits<float>::infinity());
            primary.hit.geomID[i] = RTC_INVALID_GEOMETRY_ID;
            primary.hit.instID[0][i] = RTC_INVALID_GEOMETRY_ID;
        }
        rtcIntersect8(valid, c.scene.handle(), &coherent, &primary);

        Pending pending[lanes];
        for (int i = 0; i < lanes; ++i) {
            shadow_valid[i] = sky_valid[i] = 0;
            set_ray(shadow, i, {}, {0, 1, 0}, 0, 0);
            set_ray(sky, i, {}, {0, 1, 0}, 0, 0);
            if (i >= n || primary.hit.geomID[i] == RTC_INVALID_GEOMETRY_ID) continue;
            const uint32_t s = uint32_t(first + i);
            const RTCRayHit rh = lane_of(primary, i);
            Pending &p = pending[i];
            c.scene.describe(rh, p.hit);
            V3 from;
            float near = 0;

            // The key light through a point of its disc.
            float lu = 0, lv = 0;
            sample_point(x, y, s, on_light, lu, lv);
            const float lr = light_radius * std::sqrt(lu), lphi = 2 * pi * lv;
            const V3 to_light = normalise(c.lighting.key_direction + c.key_a * (lr * std::cos(lphi)) +
                                          c.key_b * (lr * std::sin(lphi)));
            const V3 to_eye = -normalise({rh.ray.dir_x, rh.ray.dir_y, rh.ray.dir_z});
            p.response = key_response(p.hit, to_eye, to_light, c.lighting);
            if (p.response.x > 0 || p.response.y > 0 || p.response.z > 0) {
                departure(c, p.hit, to_light, from, near);
                set_ray(shadow, i, from, to_light, near, std::numeric_limits<float>::infinity());
                shadow_valid[i] = -1;
            }
            // The sky, unless something near is in the way.
            float su = 0, sv = 0;
            sample_point(x, y, s, to_sky, su, sv);
            // A strand sees the sky over the surface it grows from, as the hair around it does:
            // around its root's direction rather than the round side the ray happened to hit,
            // which for hair seen from above faces the viewer across the whole dense canopy.
            p.sky_dir = cosine_direction(p.hit.strand ? p.hit.root : p.hit.normal, su, sv);
            departure(c, p.hit, p.sky_dir, from, near);
            // Hair looks for the sky about as far as it is long: the hair around it, not the
            // whole field, is what shades it.
            set_ray(sky, i, from, p.sky_dir, near, p.hit.strand ? std::min(sky_reach, near + p.hit.length) : sky_reach);
            sky_valid[i] = -1;
        }
        rtcOccluded8(shadow_valid, c.scene.handle(), &incoherent, &shadow);
        rtcOccluded8(sky_valid, c.scene.handle(), &incoherent, &sky);

        for (int i = 0; i < n; ++i) {
            if (primary.hit.geomID[i] == RTC_INVALID_GEOMETRY_ID) {
                sum += c.background;
                continue;
            }
            const Pending &p = pending[i];
            V3 light = p.hit.emission;
            // Fibres pass and scatter light on: a strand in the shade of other hair still has a
            // share of the light that they caught (surfaces under hair have none of it).
            const float through_key = p.hit.strand ? key_through_hair : 0.0f,
                        through_sky = p.hit.strand ? sky_through_hair : 0.0f;
            if (shadow_valid[i]) light += p.response * (shadow.tfar[i] >= 0 ? 1.0f : through_key);
            light += ambient_response(p.hit, p.sky_dir, c.lighting) * (sky.tfar[i] >= 0 ? 1.0f : through_sky);
            sum += V3{filmic(light.x), filmic(light.y), filmic(light.z)};
        }
    }
    return sum * (1.0f / float(c.samples));
}

void trace_tile(const Context &c, int tile_x, int tile_y, Image &out) {
    const Camera &cam = c.camera;
    const int x_end = std::min(cam.width, (tile_x + 1) * tile_side),
              y_end = std::min(cam.height, (tile_y + 1) * tile_side);
    for (int y = tile_y * tile_side; y < y_end; ++y)
        for (int x = tile_x * tile_side; x < x_end; ++x) {
            const V3 mean = trace_pixel(c, uint32_t(x), uint32_t(y));
            uint8_t *p = &out.rgb[(size_t(y) * size_t(cam.width) + size_t(x)) * 3];
            p[0] = srgb_byte(mean.x);
            p[1] = srgb_byte(mean.y);
            p[2] = srgb_byte(mean.z);
        }
}

}  // namespace

Image trace_picture(const TraceScene &scene, const Camera &camera, const TraceOptions &options) {
    Image out(camera.width, camera.height);
    Context c{scene, camera, {}, {}, {}, {}, std::max(options.samples, 1), scene.size() * 2e-5f};
    c.lighting.key_direction = normalise({float(options.light[0]), float(options.light[1]), float(options.light[2])});
    frame_around(c.lighting.key_direction, c.key_a, c.key_b);
    c.background = {linear_from_srgb(options.background.r), linear_from_srgb(options.background.g),
                    linear_from_srgb(options.background.b)};
    const int tiles_x = (camera.width + tile_side - 1) / tile_side,
              tiles_y = (camera.height + tile_side - 1) / tile_side;
    parallel_for(size_t(tiles_x) * size_t(tiles_y), 1, options.threads, [&](size_t begin, size_t end) {
        for (size_t t = begin; t < end; ++t) trace_tile(c, int(t % size_t(tiles_x)), int(t / size_t(tiles_x)), out);
    });
    return out;
}

}  // namespace zel::render::trace
