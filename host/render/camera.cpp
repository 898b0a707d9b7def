/*
 * Places a perspective camera around a box and projects points through it. bounds_of gathers the
 * box from the draw data, fit_camera derives the eye, axes and focal length from it, and
 * project_point applies them to single points. Axes are unit vectors at right angles, and picture
 * y grows downward. view_named supplies preset angles, while light_direction and to_rgba8 are
 * independent helpers for lighting and colour.
 */
#include "render/camera.h"

#include "render/render_options.h"

#include <algorithm>
#include <cmath>

namespace zel::render {

namespace {

struct NamedView {
    std::string_view name;
    ViewAngles angles;
};

constexpr NamedView named_views[] = {
    {"iso", {45, 30}},   {"front", {0, 0}},  {"back", {180, 0}},   {"left", {-90, 0}},
    {"right", {90, 0}},  {"top", {0, 90}},   {"bottom", {0, -90}},
};

constexpr double pi = 3.14159265358979323846;
constexpr double field_of_view = 30.0 * pi / 180.0;  // across the shorter side of the picture

}  // namespace

// The name must match exactly, case included.
std::optional<ViewAngles> view_named(std::string_view name) {
    for (const NamedView &v : named_views)
        if (v.name == name) return v.angles;
    return std::nullopt;
}

// Written out by hand, so a view added to named_views must be added here as well.
const char *view_names() { return "iso, front, back, left, right, top, bottom"; }

void Bounds::add(Vec3f p) {
    // The first point sets both corners, so the initial min and max never count as a point.
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

Bounds bounds_of(const DrawData &data) {
    Bounds b;
    for (const DrawVertex &v : data.vertices) b.add(v.p);
    // Line points count too, so a scene of lines alone still gets a box.
    for (const Vec3f &p : data.line_points) b.add(p);
    return b;
}

void light_direction(const double forward[3], const double up[3], const double right[3], double out[3]) {
    // Points back towards the viewer, shifted up and to the left, so the light follows the camera.
    for (int i = 0; i < 3; ++i) out[i] = -forward[i] + 0.45 * up[i] - 0.3 * right[i];
    const double len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    for (int i = 0; i < 3; ++i) out[i] /= len;
}

Rgba8 to_rgba8(Colour c) {
    // The negated test sends NaN to 0 along with negatives, before the cast to int; 0.5 gives
    // 127.5 + 0.5 = 128.
    const auto byte = [](float v) { return uint8_t(!(v > 0.0f) ? 0 : v >= 1.0f ? 255 : int(v * 255.0f + 0.5f)); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

bool project_point(const Camera &c, Vec3f p, double &x, double &y) {
    const double d[3] = {p.x - c.eye[0], p.y - c.eye[1], p.z - c.eye[2]};
    const double z = d[0] * c.forward[0] + d[1] * c.forward[1] + d[2] * c.forward[2];
    // Written so that a NaN depth is refused too. It must come before the divisions by z.
    if (!(z >= c.near)) return false;
    x = c.centre_x + c.focal * (d[0] * c.right[0] + d[1] * c.right[1] + d[2] * c.right[2]) / z;
    y = c.centre_y - c.focal * (d[0] * c.up[0] + d[1] * c.up[1] + d[2] * c.up[2]) / z;
    return true;
}

Camera fit_camera(const Bounds &box, ViewAngles angles, int width, int height, double zoom) {
    Camera c;
    c.width = std::max(width, 1);
    c.height = std::max(height, 1);

    // The sphere around the box.
    double centre[3] = {0, 0, 0};
    double radius = 1;
    if (!box.empty) {
        centre[0] = (double(box.min.x) + box.max.x) / 2;
        centre[1] = (double(box.min.y) + box.max.y) / 2;
        centre[2] = (double(box.min.z) + box.max.z) / 2;
        const double dx = double(box.max.x) - box.min.x;
        const double dy = double(box.max.y) - box.min.y;
        const double dz = double(box.max.z) - box.min.z;
        // Half the box's diagonal. A single point has none, and a radius of 1 keeps the distances
        // below from becoming zero.
        radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
        if (!(radius > 1e-12)) radius = 1;
    }

    // The eye's direction from the centre, and the picture's right and up.
    const double az = angles.azimuth * pi / 180, el = std::clamp(angles.elevation, -90.0, 90.0) * pi / 180;
    const double to_eye[3] = {std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
    // Depends on the azimuth alone, so it stays defined when looking straight down, where a cross
    // product with the Y axis would vanish. At azimuth 0 and elevation 90, up then comes out as
    // -Z.
    c.right[0] = std::cos(az);
    c.right[1] = 0;
    c.right[2] = -std::sin(az);
    for (int i = 0; i < 3; ++i) c.forward[i] = -to_eye[i];
    // up = to_eye x right
    c.up[0] = to_eye[1] * c.right[2] - to_eye[2] * c.right[1];
    c.up[1] = to_eye[2] * c.right[0] - to_eye[0] * c.right[2];
    c.up[2] = to_eye[0] * c.right[1] - to_eye[1] * c.right[0];

    // Far enough that the sphere fits the field of view, with a small margin.
    const double fit_distance = radius * 1.08 / std::sin(field_of_view / 2);
    c.focal = std::min(c.width, c.height) / 2.0 / std::tan(field_of_view / 2);

    // Then as large as the box's corners allow: the sphere leaves much room around a long box.
    if (!box.empty) {
        double ex = 0, ey = 0;
        // The three low bits of k pick min or max on each axis, giving all eight corners.
        for (int k = 0; k < 8; ++k) {
            const double p[3] = {(k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                                 (k & 4) ? box.max.z : box.min.z};
            double d[3];
            for (int i = 0; i < 3; ++i) d[i] = p[i] - (centre[i] + to_eye[i] * fit_distance);
            // Positive for each corner, as the eye stands outside the sphere that holds them.
            const double z = d[0] * c.forward[0] + d[1] * c.forward[1] + d[2] * c.forward[2];
            ex = std::max(ex, std::fabs(d[0] * c.right[0] + d[1] * c.right[1] + d[2] * c.right[2]) / z);
            ey = std::max(ey, std::fabs(d[0] * c.up[0] + d[1] * c.up[1] + d[2] * c.up[2]) / z);
        }
        const double margin = 0.94;
        // The focal length that puts the widest corner on the picture's edge: a slope of 0.1 in a
        // width of 800 gives 400 / 0.1 = 4000. A box with no extent on an axis sets no limit of
        // its own there and uses the sphere's focal length.
        const double fx = ex > 1e-12 ? c.width / 2.0 / ex : c.focal, fy = ey > 1e-12 ? c.height / 2.0 / ey : c.focal;
        // The smaller of the two keeps both axes inside the picture, and the result never falls
        // below the sphere's fit.
        c.focal = std::max(c.focal, std::min(fx, fy) * margin);
    }
    // Zoom moves the eye and leaves the focal length alone, so 2 halves the distance and
    // strengthens the perspective. The floor keeps zero or a negative zoom from breaking the
    // division.
    const double distance = fit_distance / std::max(zoom, 1e-6);
    for (int i = 0; i < 3; ++i) c.eye[i] = centre[i] + to_eye[i] * distance;
    c.centre_x = c.width / 2.0;
    c.centre_y = c.height / 2.0;
    // Half the gap between eye and sphere. A strong zoom puts the eye inside the sphere and makes
    // that negative, so a small share of the radius keeps near positive for project_point's
    // division.
    c.near = std::max((distance - radius) * 0.5, radius * 1e-4);
    return c;
}

}  // namespace zel::render
