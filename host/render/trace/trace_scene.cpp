/*
 * Turns draw data into an Embree scene and turns Embree's hits back into positions, normals and
 * colours. build attaches the triangles and then one curve geometry per strand group that has
 * segments, commits the scene, and last of all takes over the draw data. While rays are traced,
 * filter asks cut_out whether a triangle hit falls on a hole in its texture; for the hit that
 * remains, describe looks up the arrays by geometry and primitive id. Embree reads the vertex,
 * index and curve arrays in place, so they must neither move nor change while the scene lives.
 */
#include "render/trace/trace_scene.h"

#include "threads/parallel_for.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zel::render::trace {

namespace {

// The id stays reserved when there are no triangles, so curve geometries start at 1 and geomID - 1
// is their place in curves_.
constexpr unsigned triangles_id = 0;

// Keeps the first message, since later errors may just follow from it. `user` is the string that
// build registers.
void on_embree_error(void *user, RTCError code, const char *text) {
    auto *message = static_cast<std::string *>(user);
    if (message->empty()) message->assign(text ? text : "error " + std::to_string(int(code)));
}

// Alpha is left out, so colours that differ in opacity alone share a finish.
uint32_t colour_key(Rgba8 c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }

bool finite(const Vec3f &p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether a column and row in a texture's plane are near enough to say which texel they are
// (and numbers at all); wrap then brings them into the repeating texture.
bool texel_place_known(float fx, float fy) {
    // The bound also keeps the casts to long long defined, which they are not for NaN or huge
    // values.
    return std::isfinite(fx) && std::isfinite(fy) && std::fabs(fx) <= 1e9f && std::fabs(fy) <= 1e9f;
}
// The remainder of a negative number is negative in C++, hence the second step: for i = -1 and n =
// 4, -1 + 4 = 3, the last texel. n must be above zero.
int wrap(long long i, int n) { return int(((i % n) + n) % n); }

// Whether segment i of a strip (from point i to the next, the last of a closed strip back to
// its first) can be traced: both ends finite.
bool segment_ok(const DrawData &d, const LineStrip &s, uint32_t i) {
    return finite(d.line_points[s.first + i % s.count]) && finite(d.line_points[s.first + (i + 1) % s.count]);
}

}  // namespace

// The curves of one group's strips: every strip's points (a closed strip's first again at its
// end) with their radius, and a segment for each pair of finite neighbours. Filled in chunks of
// strips on the threads, each chunk at the place that the counts of the chunks before it give.
TraceScene::Curves TraceScene::fill_curves(const DrawData &d, const StrandGroup &group, double taper, int threads) {
    constexpr size_t chunk = 4096;
    // A group that reaches past the strips is cut to those that exist.
    const size_t first = std::min<size_t>(group.first, d.strips.size());
    const size_t count = std::min<size_t>(group.count, d.strips.size() - first);
    const size_t chunks = chunk_count(count, chunk);
    std::vector<size_t> point_at(chunks + 1, 0), segment_at(chunks + 1, 0);
    // A strip of fewer than two points takes no room at all. A closed strip of 4 points takes 5,
    // which gives 4 segments.
    const auto points_of = [](const LineStrip &s) -> uint32_t { return s.count < 2 ? 0 : s.count + s.closed; };
    // First pass: count. A chunk writes just its own slot, so no lock is needed. begin / chunk
    // names the slot, which relies on ranges starting at multiples of the chunk size.
    parallel_for(count, chunk, threads, [&](size_t begin, size_t end) {
        size_t points = 0, segments = 0;
        for (size_t k = begin; k < end; ++k) {
            const LineStrip &s = d.strips[first + k];
            points += points_of(s);
            for (uint32_t i = 0; i + 1 < points_of(s); ++i) segments += segment_ok(d, s, i);
        }
        point_at[begin / chunk + 1] = points;
        segment_at[begin / chunk + 1] = segments;
    });
    // Running sums turn counts into starting places: chunks of 5, 3 and 7 points start at 0, 5 and
    // 8, and the last entry, 15, is the total.
    for (size_t k = 0; k < chunks; ++k) {
        point_at[k + 1] += point_at[k];
        segment_at[k + 1] += segment_at[k];
    }
    Curves c;
    // Embree reads up to 16 bytes past a point: the last one is followed by zeros.
    c.points.allocate((point_at[chunks] + 1) * 4);
    for (size_t i = point_at[chunks] * 4; i < c.points.size; ++i) c.points[i] = 0;
    c.segments.allocate(segment_at[chunks]);
    c.strip.allocate(segment_at[chunks]);
    const double root_radius = group.width / 2;
    // Second pass: fill. It must choose points and segments by the same tests as the first, or
    // chunks would write over each other's places.
    parallel_for(count, chunk, threads, [&](size_t begin, size_t end) {
        size_t point = point_at[begin / chunk], segment = segment_at[begin / chunk];
        for (size_t k = begin; k < end; ++k) {
            const LineStrip &s = d.strips[first + k];
            const uint32_t n = points_of(s);
            for (uint32_t i = 0; i < n; ++i) {
                const Vec3f &p = d.line_points[s.first + i % s.count];
                // The taper goes by point number, not by distance, and a closed strip has no tip
                // to thin towards. With width 0.2, taper 0.5 and 5 points, the radius is 0.1 at
                // the root, 0.075 at the middle point and 0.05 at the tip.
                const double along = s.closed ? 0.0 : double(i) / double(n - 1);
                float *out = &c.points[point * 4];
                out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = float(root_radius * (1.0 - taper * along));
                // A point that is not finite still takes its place in the array, to match the
                // count, but no segment refers to it.
                if (i + 1 < n && segment_ok(d, s, i)) {
                    c.segments[segment] = uint32_t(point);
                    c.strip[segment] = uint32_t(first + k);
                    ++segment;
                }
                ++point;
            }
        }
    });
    return c;
}

namespace {

const std::array<float, 256> &byte_table() {
    // Built on first use; the language makes concurrent first calls wait until it is complete.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = linear_from_srgb(float(i) / 255.0f);
        return t;
    }();
    return table;
}

}  // namespace

float linear_from_srgb(float c) {
    // Written as a negation so that NaN gives 0 too.
    if (!(c > 0)) return 0;
    if (c >= 1) return 1;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linear_from_byte(uint8_t c) { return byte_table()[c]; }

std::unique_ptr<TraceScene> TraceScene::build(DrawData &data, const std::vector<StrandGroup> &groups,
                                              const SceneSettings &settings, std::string &error) {
    // The constructor is private, so make_unique cannot reach it. From here on an early return
    // releases whatever was created, through the destructor.
    std::unique_ptr<TraceScene> t(new TraceScene());
    std::string embree_error;
    const std::string config = "threads=" + std::to_string(std::max(settings.threads, 1)) + ",set_affinity=0";
    t->device_ = rtcNewDevice(config.c_str());
    if (!t->device_) {
        // Without a device, the null argument asks for the error of the failed creation.
        error = "Embree cannot start (error " + std::to_string(int(rtcGetDeviceError(nullptr))) + ")";
        return nullptr;
    }
    rtcSetDeviceErrorFunction(t->device_, on_embree_error, &embree_error);
    t->scene_ = rtcNewScene(t->device_);
    rtcSetSceneBuildQuality(t->scene_, RTC_BUILD_QUALITY_MEDIUM);
    rtcSetSceneFlags(t->scene_, RTC_SCENE_FLAG_COMPACT);
    for (const SurfaceFinish &f : settings.finishes) t->finishes_.emplace(colour_key(f.colour), f);
    // Embree keeps pointers into the arrays, which stay where they are when the data moves
    // into the scene at the end.
    const DrawData &d = data;

    // The scene's size sets the offsets of rays that leave a surface.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const auto widen = [&](const Vec3f &p) {
        // One infinite coordinate would otherwise spoil the size of the whole scene.
        if (!finite(p)) return;
        const double q[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], q[i]), hi[i] = std::max(hi[i], q[i]);
    };
    for (const DrawVertex &v : d.vertices) widen(v.p);
    for (const Vec3f &p : d.line_points) widen(p);
    // False when no finite point was found; size_ then keeps its default of 1, as it does when all
    // points coincide.
    if (lo[0] <= hi[0]) {
        const double diagonal = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
        if (diagonal > 0 && std::isfinite(diagonal)) t->size_ = float(diagonal);
    }

    if (d.triangle_count() > 0 && !d.vertices.empty()) {
        RTCGeometry g = rtcNewGeometry(t->device_, RTC_GEOMETRY_TYPE_TRIANGLE);
        // A vertex's position leads its record, and Embree reads 16 bytes from each: within the record.
        rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, d.vertices.data(), 0,
                                   sizeof(DrawVertex), d.vertices.size());
        rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, d.indices.data(), 0,
                                   3 * sizeof(uint32_t), d.triangle_count());
        // Batches count in indices and hits in triangles: a batch that starts at index 12 starts
        // at triangle 4.
        for (const TriangleBatch &b : d.batches) t->batch_first_.push_back(b.first / 3);
        // Texels with less than half opacity are cut out, as the OpenGL drawing does.
        bool holes = false;
        for (const auto &image : d.textures) {
            bool h = false;
            // Alpha is the fourth byte of a texel. The limit of 128 must match the one in cut_out,
            // which skips textures not marked here.
            if (image)
                for (size_t i = 3; i < image->rgba.size() && !h; i += 4) h = image->rgba[i] < 128;
            t->has_holes_.push_back(h);
            holes = holes || h;
        }
        // The filter runs on candidate hits during traversal, so it is set only when some texture
        // needs it. Both kinds of query get it, so that light passes through the same holes as
        // sight.
        if (holes) {
            // The filter reads data_, which is filled at the end of build: no ray may be traced
            // before then.
            rtcSetGeometryUserData(g, t.get());
            rtcSetGeometryIntersectFilterFunction(g, filter);
            rtcSetGeometryOccludedFilterFunction(g, filter);
        }
        rtcCommitGeometry(g);
        rtcAttachGeometryByID(t->scene_, g, triangles_id);
        rtcReleaseGeometry(g);
    }

    const double taper = std::clamp(settings.taper, 0.0, 1.0);
    t->curves_.reserve(groups.size());
    for (const StrandGroup &group : groups) {
        Curves c = fill_curves(d, group, taper, settings.threads);
        if (c.segments.size == 0) {
            // An empty entry holds the group's place, so that the ids of later groups still match
            // their index.
            t->curves_.push_back({});
            continue;
        }
        RTCGeometry g = rtcNewGeometry(t->device_, RTC_GEOMETRY_TYPE_ROUND_LINEAR_CURVE);
        // The padding point is not counted: 8 points are stored as 36 floats, and 36 / 4 - 1 = 8.
        rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT4, c.points.items.get(), 0,
                                   4 * sizeof(float), c.points.size / 4 - 1);
        rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT, c.segments.items.get(), 0,
                                   sizeof(uint32_t), c.segments.size);
        rtcCommitGeometry(g);
        rtcAttachGeometryByID(t->scene_, g, unsigned(t->curves_.size() + 1));
        rtcReleaseGeometry(g);
        // Moving the curves hands over their arrays without relocating them, so Embree's pointers
        // hold.
        t->curves_.push_back(std::move(c));
    }
    rtcCommitScene(t->scene_);
    // One check covers the calls above, as Embree records errors on the device rather than
    // returning them.
    if (!embree_error.empty() || rtcGetDeviceError(t->device_) != RTC_ERROR_NONE) {
        error = "Embree cannot build the scene" + (embree_error.empty() ? std::string() : ": " + embree_error);
        return nullptr;
    }
    // The callback writes to a local string, so it is taken off before the device outlives this
    // call.
    rtcSetDeviceErrorFunction(t->device_, nullptr, nullptr);
    t->data_ = std::move(data);
    // The strands' points live on in the curves; only their strips' colours are read.
    t->data_.line_points = {};
    return t;
}

TraceScene::~TraceScene() {
    // Members are destroyed after this body, so the scene goes while the arrays it points into
    // still exist. Either handle may be null after a failed build.
    if (scene_) rtcReleaseScene(scene_);
    if (device_) rtcReleaseDevice(device_);
}

V3 TraceScene::texel(int texture, float u, float v) const {
    const TextureImage &image = *data_.textures[size_t(texture)];
    // White is neutral here, because describe multiplies the result into the surface's colour.
    if (image.width <= 0 || image.height <= 0) return {1, 1, 1};
    // Bilinear, repeating: row 0 is the bottom of the picture, where v = 0.
    const float fx = u * float(image.width) - 0.5f, fy = v * float(image.height) - 0.5f;
    if (!texel_place_known(fx, fy)) return {1, 1, 1};
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float ax = fx - x0f, ay = fy - y0f;
    const int x0 = wrap((long long)x0f, image.width), x1 = wrap((long long)x0f + 1, image.width);
    const int y0 = wrap((long long)y0f, image.height), y1 = wrap((long long)y0f + 1, image.height);
    V3 out;
    const std::pair<int, int> corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    const float weights[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
    for (int k = 0; k < 4; ++k) {
        const uint8_t *t = image.texel(corners[k].first, corners[k].second);
        // Bytes become linear before they are weighted, so the mix is one of light and not of sRGB
        // codes.
        out += V3{linear_from_byte(t[0]), linear_from_byte(t[1]), linear_from_byte(t[2])} * weights[k];
    }
    return out;
}

int32_t TraceScene::texture_of(uint32_t triangle) const {
    // The batch is the last one that starts at or before the triangle, which needs ascending
    // starts: with starts 0, 10 and 25, triangle 12 finds entry 2, less one is batch 1. With no
    // such batch the subtraction wraps to a huge number, and the size test below turns that into
    // no texture.
    const size_t batch = size_t(std::upper_bound(batch_first_.begin(), batch_first_.end(), triangle) -
                                batch_first_.begin()) -
                         1;
    const int32_t texture = batch < data_.batches.size() ? data_.batches[batch].texture : -1;
    return texture >= 0 && size_t(texture) < data_.textures.size() && data_.textures[size_t(texture)] ? texture : -1;
}

bool TraceScene::cut_out(uint32_t triangle, float bu, float bv) const {
    const int32_t texture = texture_of(triangle);
    if (texture < 0 || !has_holes_[size_t(texture)]) return false;
    const uint32_t *idx = &data_.indices[size_t(triangle) * 3];
    const DrawVertex &a = data_.vertices[idx[0]], &b = data_.vertices[idx[1]], &c = data_.vertices[idx[2]];
    // bu and bv weigh the second and third corners, and the first gets the rest.
    const float w = 1 - bu - bv;
    const float u = a.u * w + b.u * bu + c.u * bv, v = a.v * w + b.v * bu + c.v * bv;
    const TextureImage &image = *data_.textures[size_t(texture)];
    // Takes the one texel that contains the place, with no half-step shift and no blending, so a
    // hole's edge follows the texel grid.
    const float fx = std::floor(u * float(image.width)), fy = std::floor(v * float(image.height));
    // A place that cannot be told counts as solid.
    if (!texel_place_known(fx, fy)) return false;
    return image.texel(wrap((long long)fx, image.width), wrap((long long)fy, image.height))[3] < 128;
}

void TraceScene::filter(const RTCFilterFunctionNArguments *args) {
    const auto *scene = static_cast<const TraceScene *>(args->geometryUserPtr);
    // Embree may pass several rays at once. Clearing a ray's valid entry rejects that candidate,
    // and the ray travels on.
    for (unsigned i = 0; i < args->N; ++i) {
        if (args->valid[i] == 0) continue;
        if (scene->cut_out(RTCHitN_primID(args->hit, args->N, i), RTCHitN_u(args->hit, args->N, i),
                           RTCHitN_v(args->hit, args->N, i)))
            args->valid[i] = 0;
    }
}

// The ray must have hit something, as the ids are used as indices without a test.
void TraceScene::describe(const RTCRayHit &rh, HitPoint &hit) const {
    const V3 origin{rh.ray.org_x, rh.ray.org_y, rh.ray.org_z};
    const V3 dir{rh.ray.dir_x, rh.ray.dir_y, rh.ray.dir_z};
    hit.position = origin + dir * rh.ray.tfar;
    // Embree's normal is not of unit length; a degenerate one falls back to the direction back
    // along the ray.
    V3 ng = normalise({rh.hit.Ng_x, rh.hit.Ng_y, rh.hit.Ng_z}, -normalise(dir));
    if (dot(ng, dir) > 0) ng = -ng;
    if (rh.hit.geomID == triangles_id) {
        hit.strand = false;
        const uint32_t *idx = &data_.indices[size_t(rh.hit.primID) * 3];
        const DrawVertex &a = data_.vertices[idx[0]], &b = data_.vertices[idx[1]], &c = data_.vertices[idx[2]];
        const float u = rh.hit.u, v = rh.hit.v, w = 1 - u - v;
        // Corner normals are blended for smooth shading, with the geometric normal standing in
        // where they cancel out.
        V3 n = normalise(V3{a.n.x, a.n.y, a.n.z} * w + V3{b.n.x, b.n.y, b.n.z} * u + V3{c.n.x, c.n.y, c.n.z} * v, ng);
        if (dot(n, ng) < 0) n = -n;  // both sides show
        hit.normal = n;
        // The first corner's colour speaks for the whole triangle, and is also the key to its
        // finish.
        hit.albedo = V3{linear_from_byte(a.colour.r), linear_from_byte(a.colour.g), linear_from_byte(a.colour.b)};
        const auto found = finishes_.find(colour_key(a.colour));
        const SurfaceFinish &finish = found != finishes_.end() ? found->second : default_finish_;
        hit.specular = finish.specular;
        hit.exponent = finish.exponent;
        hit.emission = finish.emission;
        const int32_t texture = texture_of(rh.hit.primID);
        if (texture >= 0)
            hit.albedo = hit.albedo * texel(texture, a.u * w + b.u * u + c.u * v, a.v * w + b.v * u + c.v * v);
        return;
    }
    const Curves &c = curves_[rh.hit.geomID - 1];
    // A segment joins two consecutive points, so p[0] to p[3] are its start and radius, and p[4]
    // to p[7] its end.
    const float *p = &c.points[size_t(c.segments[rh.hit.primID]) * 4];
    const V3 p0{p[0], p[1], p[2]}, p1{p[4], p[5], p[6]};
    hit.strand = true;
    // Cleared in case the hit is reused. The specular colour and exponent keep their old values,
    // which key_response does not read for strands.
    hit.emission = {};
    hit.normal = ng;
    hit.tangent = normalise(p1 - p0, {0, 1, 0});
    // A strip's segments are neighbours in the curve's arrays: back to its first for the root,
    // on to its last for the length (of so many segments at most: enough for any hair).
    constexpr uint32_t walk = 64;
    const uint32_t strip = c.strip[rh.hit.primID];
    uint32_t first = rh.hit.primID, last = rh.hit.primID;
    while (first > 0 && rh.hit.primID - first < walk && c.strip[first - 1] == strip) --first;
    while (last + 1 < c.segments.size && last - rh.hit.primID < walk && c.strip[last + 1] == strip) ++last;
    // The walk goes 64 segments each way at most: a hit on segment 100 of a strip of 200 measures
    // 36 to 164 and takes segment 36 as the root's.
    const float *r = &c.points[size_t(c.segments[first]) * 4];
    hit.root = normalise(V3{r[4] - r[0], r[5] - r[1], r[6] - r[2]}, hit.tangent);
    hit.length = 0;
    // Gaps left by points that are not finite have no segment and add nothing to the length.
    for (uint32_t k = first; k <= last; ++k) {
        const float *q = &c.points[size_t(c.segments[k]) * 4];
        hit.length += length(V3{q[4] - q[0], q[5] - q[1], q[6] - q[2]});
    }
    // Along a curve, u runs from 0 at the segment's start to 1 at its end, so axis and radius are
    // blended alike.
    hit.axis = lerp(p0, p1, rh.hit.u);
    hit.radius = p[3] + (p[7] - p[3]) * rh.hit.u;
    const Colour &colour = data_.strips[strip].colour;
    hit.albedo = {linear_from_srgb(colour.r), linear_from_srgb(colour.g), linear_from_srgb(colour.b)};
}

}  // namespace zel::render::trace
