// Strand growth.
#include "generate/growth.h"

#include "settings/hair_settings.h"

#include <cmath>
#include <initializer_list>

namespace zel {

namespace {

// Length of v as the growth steps measure it: squares stored single, summed z + y + x, raised
// to the power 0.5.
double growth_length(const Vector3 &v) {
    const float xx = store(double(v.x) * v.x);
    const float yy = store(double(v.y) * v.y);
    const float zz = store(double(v.z) * v.z);
    return std::pow(double(zz) + yy + xx, 0.5);
}

// v times 1 / length, each component stored single; false (v untouched) when the length is 0.
bool scale_to_unit(const Vector3 &v, Vector3 &out) {
    const double length = growth_length(v);
    if (length == 0.0) return false;
    const double inverse = 1.0 / length;
    out = {store(v.x * inverse), store(v.y * inverse), store(v.z * inverse)};
    return true;
}

}  // namespace

double direction_draw(int r, float random_direction) {
    return double(r - 50) * random_direction * double(0.01f);
}

double direction_offset(float random_direction, Random &random) {
    auto draw = [&] { return direction_draw(random.next() % 100, random_direction); };
    const double a = draw();
    if (!(a > 1.0)) {
        const double b = draw();
        if (b < -1.0) return -1.0;
    }
    const double c = draw();
    if (c > 1.0) return 1.0;
    return draw();
}

void grow_strand(const HairSettings &settings, Strand &strand, Vector3 hit,
                 const Vector3 &surface_normal, Random &random) {
    // 1. Root direction from the surface.
    Vector3 direction = surface_normal;

    // 2. Direction jitter, x then y then z.
    if (settings.random_direction > near_zero) {
        for (float *component : {&direction.x, &direction.y, &direction.z}) {
            const double offset = direction_offset(settings.random_direction, random);
            *component = store(*component + offset);
        }
    }

    // 3. Normalisation; a zero vector stays unscaled.
    scale_to_unit(direction, direction);
    strand.root_direction = direction;

    // 4. The growth vector starts at the root direction and is never normalised itself.
    Vector3 growth = direction;

    // 5. Root depth sinks the placed point along the direction; root keeps the grid hit.
    if (std::fabs(settings.root_depth) > near_zero) {
        hit.x = store(hit.x - double(direction.x) * settings.root_depth);
        hit.y = store(hit.y - double(direction.y) * settings.root_depth);
        hit.z = store(hit.z - double(direction.z) * settings.root_depth);
    }

    // 6. Length jitter and the segment length.
    double jitter = 0.0;
    if (settings.random_length > near_zero) {
        const int r = random.next() % 2000 - 1000;
        jitter = double(r) * settings.strand_length * settings.random_length * double(0.001f);
    }
    const int segments = settings.segments;
    const float segment_length = store((jitter + settings.strand_length) / segments);

    // 7. Polyline. A segment whose growth vector is exactly zero keeps the previous segment's
    //    direction (the root direction for the first), so no NaN reaches a point.
    Vector3 *points = strand.points;
    Vector3 *directions = strand.directions;
    points[0] = hit;
    for (int i = 1; i <= segments; ++i) {
        growth.x = store(double(growth.x) + settings.gravity.x);
        growth.y = store(double(growth.y) + settings.gravity.y);
        growth.z = store(double(growth.z) + settings.gravity.z);
        if (!scale_to_unit(growth, directions[i - 1]))
            directions[i - 1] = i == 1 ? direction : directions[i - 2];
        const Vector3 &d = directions[i - 1];
        const Vector3 &p = points[i - 1];
        points[i] = {store(p.x + double(segment_length) * d.x),
                     store(p.y + double(segment_length) * d.y),
                     store(p.z + double(segment_length) * d.z)};
    }
    directions[segments] = directions[segments - 1];
}

}  // namespace zel
