/*
 * Draws the scene's triangles and lines into an image on the CPU. render checks the indices and
 * hands triangles, then line strips, to a Raster, which owns the picture and a buffer of inverse
 * depths. Both kinds take the same path: into camera space, cut at the near plane, projected, then
 * tested pixel by pixel against the buffer, where the larger inverse depth is the nearer. Lines
 * come last because their depth bias is measured against the surfaces already drawn.
 */
#include "render/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel::render {

namespace {

// A point in camera space: x right, y up, z the distance in front of the eye.
struct CamPoint {
    float x, y, z;
};

// A point on the picture with its inverse depth (which varies linearly across the picture).
struct ScreenPoint {
    // Here y grows downwards, the opposite of CamPoint.
    float x, y, inv_z;
};

struct Shade {
    float r, g, b;
};

// NaN gives 0, like anything below 0.
uint8_t to_byte(float v) {
    // Negated because a comparison with NaN is false: v <= 0 would let NaN through to the cast.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // Rounds to nearest: 0.5 gives 127.5 + 0.5, so 128. Just under 1 the sum stays below 256 and
    // still fits a byte.
    return uint8_t(v * 255.0f + 0.5f);
}

bool finite(const Vec3f &p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Draws one picture. It holds references to the camera and the options, so both must outlive it,
// and take() moves the image out, so it has to be the last call.
class Raster {
public:
    Raster(const Camera &cam, const RenderOptions &opt)
        : cam_(cam), opt_(opt), image_(cam.width, cam.height, to_rgb8(opt.background)),
          depth_(size_t(cam.width) * size_t(cam.height), 0.0f) {
        double l[3];
        light_direction(cam.forward, cam.up, cam.right, l);
        for (int i = 0; i < 3; ++i) light_[i] = float(l[i]);
        // The light is a direction, so it is turned into the camera's axes without subtracting the
        // eye. Triangles use the world version with their normals, strips the camera version with
        // their segments.
        light_cam_[0] = float(l[0] * cam.right[0] + l[1] * cam.right[1] + l[2] * cam.right[2]);
        light_cam_[1] = float(l[0] * cam.up[0] + l[1] * cam.up[1] + l[2] * cam.up[2]);
        light_cam_[2] = float(l[0] * cam.forward[0] + l[1] * cam.forward[1] + l[2] * cam.forward[2]);
    }

    Image take() { return std::move(image_); }

    CamPoint to_camera(const Vec3f &p) const {
        const double d[3] = {p.x - cam_.eye[0], p.y - cam_.eye[1], p.z - cam_.eye[2]};
        return {float(d[0] * cam_.right[0] + d[1] * cam_.right[1] + d[2] * cam_.right[2]),
                float(d[0] * cam_.up[0] + d[1] * cam_.up[1] + d[2] * cam_.up[2]),
                float(d[0] * cam_.forward[0] + d[1] * cam_.forward[1] + d[2] * cam_.forward[2])};
    }

    // Divides by c.z, so callers cut at the near plane first. With centre_x 320 and focal 500, a
    // point at x 1, z 2 lands at 320 + 250 = 570 with inverse depth 0.5.
    ScreenPoint project(const CamPoint &c) const {
        const float inv = 1.0f / c.z;
        return {float(cam_.centre_x + cam_.focal * c.x * inv), float(cam_.centre_y - cam_.focal * c.y * inv),
                inv};
    }

    void triangle(const DrawVertex *const v[3], const TextureImage *texture);
    void strip(const LineStrip &s, const std::vector<Vec3f> &points);

private:
    Shade lambert(const Vec3f &n, const Colour &c) const;
    void fill(const ScreenPoint s[3], const Shade c[3], const float uv[3][2], const TextureImage *texture);
    void segment(const CamPoint &a, const CamPoint &b, const Shade &c);
    void plot_line(ScreenPoint a, ScreenPoint b, const Shade &c);

    const Camera &cam_;
    const RenderOptions &opt_;
    Image image_;
    std::vector<float> depth_;  // inverse depth of the nearest thing drawn; 0 where nothing is
    float light_[3];      // towards the light, world space
    float light_cam_[3];  // the same in camera space
};

// Dividing by the length makes normals of other lengths work too, and a zero normal gets the
// ambient share alone. With ambient 0.3 and a normal 60 degrees off the light, d is 0.5 and k is
// 0.3 + 0.7 * 0.5 = 0.65.
Shade Raster::lambert(const Vec3f &n, const Colour &c) const {
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    const float d = len > 1e-12f ? std::fabs(n.x * light_[0] + n.y * light_[1] + n.z * light_[2]) / len : 0.0f;  // two-sided
    const float k = opt_.ambient + (1.0f - opt_.ambient) * d;
    return {c.r * k, c.g * k, c.b * k};
}

void Raster::triangle(const DrawVertex *const v[3], const TextureImage *texture) {
    // One bad corner would spoil the projection and the weights of the whole triangle, so it is
    // dropped.
    if (!finite(v[0]->p) || !finite(v[1]->p) || !finite(v[2]->p)) return;
    // Step 1: the shade of each corner from its normal (unit, or zero for no area).
    Shade shade[3];
    float uv[3][2];
    for (int i = 0; i < 3; ++i) {
        const Rgba8 c = v[i]->colour;
        shade[i] = lambert(v[i]->n, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f});
        uv[i][0] = v[i]->u;
        uv[i][1] = v[i]->v;
    }

    // Step 2: into camera space, cut at the near plane (Sutherland-Hodgman on one plane).
    CamPoint in[3];
    for (int i = 0; i < 3; ++i) in[i] = to_camera(v[i]->p);
    const float nearz = float(cam_.near);
    if (in[0].z >= nearz && in[1].z >= nearz && in[2].z >= nearz) {
        ScreenPoint s[3];
        for (int i = 0; i < 3; ++i) s[i] = project(in[i]);
        fill(s, shade, uv, texture);
        return;
    }
    // Room for four corners is enough: one corner in front gives itself and two cuts, two in front
    // give themselves and two cuts. With none in front n stays 0 and the fan below draws nothing.
    CamPoint out[4];
    Shade out_shade[4];
    float out_uv[4][2];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const CamPoint &a = in[i], &b = in[j];
        const Shade &sa = shade[i], &sb = shade[j];
        const bool a_in = a.z >= nearz, b_in = b.z >= nearz;
        if (a_in) {
            out[n] = a;
            out_uv[n][0] = uv[i][0];
            out_uv[n][1] = uv[i][1];
            out_shade[n++] = sa;
        }
        if (a_in != b_in) {
            // The ends lie on different sides of the plane, so the divisor is not 0. With near 1,
            // a.z 0.5 and b.z 2.5, u is 0.25. Shade and texture coordinates are cut at the same u,
            // and z is set to nearz itself to avoid rounding.
            const float u = (nearz - a.z) / (b.z - a.z);
            out[n] = {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, nearz};
            out_uv[n][0] = uv[i][0] + (uv[j][0] - uv[i][0]) * u;
            out_uv[n][1] = uv[i][1] + (uv[j][1] - uv[i][1]) * u;
            out_shade[n++] = {sa.r + (sb.r - sa.r) * u, sa.g + (sb.g - sa.g) * u, sa.b + (sb.b - sa.b) * u};
        }
    }
    // Step 3: the kept polygon as a fan of triangles.
    for (int i = 1; i + 1 < n; ++i) {
        // A triangle cut by a plane stays convex, so a fan from corner 0 covers it: four corners
        // give 0 1 2 and 0 2 3.
        const ScreenPoint s[3] = {project(out[0]), project(out[i]), project(out[i + 1])};
        const Shade c[3] = {out_shade[0], out_shade[i], out_shade[i + 1]};
        const float t[3][2] = {{out_uv[0][0], out_uv[0][1]}, {out_uv[i][0], out_uv[i][1]}, {out_uv[i + 1][0], out_uv[i + 1][1]}};
        fill(s, c, t, texture);
    }
}

// The texel under texture coordinates (u, v), the picture repeating in both directions.
const uint8_t *texel_at(const TextureImage &t, float u, float v) {
    // floor, unlike truncation, repeats properly below zero: -0.25 becomes 0.75, which is texel 3
    // in a width of 4.
    const float fu = u - std::floor(u), fv = v - std::floor(v);
    // A tiny negative u can round to a fraction of exactly 1, which would index one past the last
    // texel; the clamp brings it back.
    const int x = std::min(t.width - 1, std::max(0, int(fu * float(t.width))));
    const int y = std::min(t.height - 1, std::max(0, int(fv * float(t.height))));
    return t.texel(x, y);
}

void Raster::fill(const ScreenPoint s[3], const Shade c[3], const float uv[3][2], const TextureImage *texture) {
    // Edge functions over the triangle's box, pixel centres at +0.5.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
    // area is twice the signed area. The negated test drops NaN together with triangles seen
    // edge-on, before the division by it.
    if (!(std::fabs(area) > 1e-12f) || !std::isfinite(area)) return;
    const float fx0 = std::min({s[0].x, s[1].x, s[2].x}), fx1 = std::max({s[0].x, s[1].x, s[2].x});
    const float fy0 = std::min({s[0].y, s[1].y, s[2].y}), fy1 = std::max({s[0].y, s[1].y, s[2].y});
    if (!(fx1 >= 0 && fy1 >= 0 && fx0 < float(cam_.width) && fy0 < float(cam_.height))) return;
    // Clamp in float first: a corner far off the picture must not overflow an int.
    const int x0 = int(std::max(0.0f, std::floor(fx0)));
    const int x1 = int(std::min(float(cam_.width - 1), std::ceil(fx1)));
    const int y0 = int(std::max(0.0f, std::floor(fy0)));
    const int y1 = int(std::min(float(cam_.height - 1), std::ceil(fy1)));
    // The sign is kept: it cancels the sign of the edge functions, so the weights inside are
    // positive for either winding.
    const float inv_area = 1.0f / area;

    for (int y = y0; y <= y1; ++y) {
        const float py = float(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f;
            // Weights of the corners: the edge opposite each corner.
            float w0 = ((s[2].x - s[1].x) * (py - s[1].y) - (s[2].y - s[1].y) * (px - s[1].x)) * inv_area;
            float w1 = ((s[0].x - s[2].x) * (py - s[2].y) - (s[0].y - s[2].y) * (px - s[2].x)) * inv_area;
            float w2 = 1.0f - w0 - w1;
            // A centre exactly on an edge counts as inside, so triangles sharing that edge both
            // reach it and the depth test picks one.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float inv_z = w0 * s[0].inv_z + w1 * s[1].inv_z + w2 * s[2].inv_z;
            const size_t i = size_t(y) * size_t(cam_.width) + size_t(x);
            // At equal depth what was drawn first stays. An untouched pixel holds 0, which any
            // positive inverse depth beats.
            if (inv_z <= depth_[i]) continue;
            float k[3] = {1, 1, 1};
            if (texture != nullptr) {
                // Texture coordinates vary linearly with the inverse depth, not across the picture.
                const float z0 = w0 * s[0].inv_z / inv_z, z1 = w1 * s[1].inv_z / inv_z, z2 = w2 * s[2].inv_z / inv_z;
                // Example: halfway on the picture between corners at depths 1 and 3, inv_z is 2/3
                // and the weights become 0.75 and 0.25, so the texture point lies a quarter of the
                // way to the far corner.
                const uint8_t *t = texel_at(*texture, z0 * uv[0][0] + z1 * uv[1][0] + z2 * uv[2][0],
                                            z0 * uv[0][1] + z1 * uv[1][1] + z2 * uv[2][1]);
                // Decided before the depth is written, so that things behind the hole can still
                // show through it.
                if (t[3] < 128) continue;  // cut out, as the OpenGL path does
                k[0] = t[0] / 255.0f, k[1] = t[1] / 255.0f, k[2] = t[2] / 255.0f;
            }
            depth_[i] = inv_z;
            uint8_t *p = &image_.rgb[i * 3];
            p[0] = to_byte((w0 * c[0].r + w1 * c[1].r + w2 * c[2].r) * k[0]);
            p[1] = to_byte((w0 * c[0].g + w1 * c[1].g + w2 * c[2].g) * k[1]);
            p[2] = to_byte((w0 * c[0].b + w1 * c[1].b + w2 * c[2].b) * k[2]);
        }
    }
}

void Raster::strip(const LineStrip &s, const std::vector<Vec3f> &points) {
    // A strip that is too short or runs past the points is dropped whole; first is widened before
    // the sum so that it is not added in a narrower type.
    if (s.count < 2 || size_t(s.first) + s.count > points.size()) return;
    // A closed strip of 4 points has 4 segments, the last going back to the first point. Closing 2
    // points would draw the same segment twice, so they stay at one.
    const uint32_t segments = s.closed && s.count > 2 ? s.count : s.count - 1;
    CamPoint a = to_camera(points[s.first]);
    const CamPoint first = a;
    for (uint32_t k = 1; k <= segments; ++k) {
        const CamPoint b = k < s.count ? to_camera(points[s.first + k]) : first;
        // A strand's shade follows its direction against the light (lit most when across it).
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
        float k_light = 1;
        if (len > 0) {
            // tl is the cosine of the angle to the light and k_light its sine: at 30 degrees,
            // 0.866 gives 0.5. The max keeps rounding from putting a negative number under the
            // root. A segment of no length keeps 1.
            const float tl = (dx * light_cam_[0] + dy * light_cam_[1] + dz * light_cam_[2]) / len;
            k_light = std::sqrt(std::max(0.0f, 1.0f - tl * tl));
        }
        const float lit = opt_.ambient + (1.0f - opt_.ambient) * k_light;
        segment(a, b, {s.colour.r * lit, s.colour.g * lit, s.colour.b * lit});
        a = b;
    }
}

void Raster::segment(const CamPoint &a0, const CamPoint &b0, const Shade &c) {
    // Cut at the near plane.
    const float nearz = float(cam_.near);
    CamPoint a = a0, b = b0;
    if (a.z < nearz && b.z < nearz) return;
    if (a.z < nearz || b.z < nearz) {
        // With both ends behind already dropped, exactly one is behind here, so the divisor is not
        // 0.
        const float u = (nearz - a.z) / (b.z - a.z);
        const CamPoint m = {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, nearz};
        (a.z < nearz ? a : b) = m;
    }
    plot_line(project(a), project(b), c);
}

void Raster::plot_line(ScreenPoint a, ScreenPoint b, const Shade &c) {
    // Strip points are not checked for NaN or infinity earlier, so they are stopped here, before
    // the casts to int.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    // Cut to the picture (Liang-Barsky), with half a pixel to spare on each side.
    const float w = float(cam_.width), h = float(cam_.height);
    // t0 and t1 bound the part of the line still kept, as fractions of the way from a to b.
    float t0 = 0, t1 = 1;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float p[4] = {-dx, dx, -dy, dy};
    // Distances from a to the left, right, top and bottom limits. The 0.001 makes a cut end fall
    // into the last pixel: in a width of 640, 639.999 truncates to 639.
    const float q[4] = {a.x, w - 0.001f - a.x, a.y, h - 0.001f - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the line is wholly outside it, or this side cuts nothing.
        if (p[i] == 0) {
            if (q[i] < 0) return;
            continue;
        }
        const float r = q[i] / p[i];
        // A negative p means the line enters across this side and moves the start; a positive one
        // means it leaves and moves the end. From x -100 to 300, p is -400 and q -100, so the
        // start moves to 0.25, which is x 0.
        if (p[i] < 0) {
            if (r > t1) return;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return;
            t1 = std::min(t1, r);
        }
    }
    const ScreenPoint s = {a.x + dx * t0, a.y + dy * t0, a.inv_z + (b.inv_z - a.inv_z) * t0};
    const ScreenPoint e = {a.x + dx * t1, a.y + dy * t1, a.inv_z + (b.inv_z - a.inv_z) * t1};

    // A digital differential analyser: one pixel per step along the longer axis.
    const float sx = e.x - s.x, sy = e.y - s.y;
    // At least one step, so that a line seen as a dot does not divide by 0. The cut above bounds
    // the count by the picture's size, however long the line was.
    const int steps = std::max(1, int(std::ceil(std::max(std::fabs(sx), std::fabs(sy)))));
    const float inv_steps = 1.0f / float(steps);
    const float ix = sx * inv_steps, iy = sy * inv_steps, iz = (e.inv_z - s.inv_z) * inv_steps;
    const uint8_t r = to_byte(c.r), g = to_byte(c.g), bl = to_byte(c.b);
    const float bias = 1.0f + opt_.line_depth_bias;
    const int width = cam_.width, height = cam_.height;
    float x = s.x, y = s.y, z = s.inv_z;
    for (int k = 0; k <= steps; ++k, x += ix, y += iy, z += iz) {
        const int px = int(x), py = int(y);
        // Added steps gather rounding error and may drift over the border, so the index is checked
        // at every pixel.
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const size_t i = size_t(py) * size_t(width) + size_t(px);
        // The bias lets a line lying on a surface win: with line_depth_bias 0.01, an inverse depth
        // of 0.496 counts as 0.501 and beats 0.5. The plain z is stored, so the bias does not
        // build up from line to line.
        if (z * bias <= depth_[i]) continue;
        depth_[i] = z;
        uint8_t *o = &image_.rgb[i * 3];
        o[0] = r;
        o[1] = g;
        o[2] = bl;
    }
}

}  // namespace

Rgb8 to_rgb8(Colour c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b)}; }

Image render(const DrawData &data, const Camera &camera, const RenderOptions &options) {
    Raster raster(camera, options);
    for (const TriangleBatch &b : data.batches) {
        // A batch reaching past the indices is skipped whole, while a bad vertex index below costs
        // just its own triangle.
        if (size_t(b.first) + b.count > data.indices.size()) continue;
        // A texture number that is negative or too large gives null, and the triangles are drawn
        // in their vertex colours alone.
        const TextureImage *texture =
            b.texture >= 0 && size_t(b.texture) < data.textures.size() ? data.textures[size_t(b.texture)].get() : nullptr;
        // Indices left over after the last full three are ignored: a count of 7 gives two
        // triangles.
        for (uint32_t i = b.first; i + 2 < b.first + b.count; i += 3) {
            const uint32_t a = data.indices[i], bb = data.indices[i + 1], c = data.indices[i + 2];
            if (a >= data.vertices.size() || bb >= data.vertices.size() || c >= data.vertices.size()) continue;
            const DrawVertex *const v[3] = {&data.vertices[a], &data.vertices[bb], &data.vertices[c]};
            raster.triangle(v, texture);
        }
    }
    for (const LineStrip &s : data.strips) raster.strip(s, data.line_points);
    return raster.take();
}

}  // namespace zel::render
