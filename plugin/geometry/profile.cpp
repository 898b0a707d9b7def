// Cross-section polygons: the regular polygon, moves, turns, reversal and the mitre between two
// segments, with the 3 x 3 elimination behind it. Vertices are float; the arithmetic is double.
#include "geometry/profile.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace zel {

// The array is left none when it cannot be had; valid() then reports false.
Profile::Profile(uint16_t count) : vertex_count(count) {
    vertices = new (std::nothrow) Vector3[count];
}

Profile::~Profile() { delete[] vertices; }

// Copies into the existing array: the target must hold at least other.vertex_count vertices.
Profile &Profile::operator=(const Profile &other) {
    if (this == &other || vertices == nullptr) return *this;
    vertex_count = other.vertex_count;
    std::copy_n(other.vertices, other.vertex_count, vertices);
    return *this;
}

void make_regular_profile(Profile &profile, float diameter, float roll) {
    const int n = profile.vertex_count;
    if (n < 1) return;
    Vector3 *v = profile.vertices;

    // First vertex on +X at the circumradius, turned by roll from +X towards +Z
    const float r = store(double(diameter) * 0.5);
    const double x0 = r, z0 = 0;
    const double roll_cos = std::cos(double(roll));
    const double roll_sin = std::sin(double(roll));
    v[0] = {store(x0 * roll_cos - z0 * roll_sin), 0, store(x0 * roll_sin + z0 * roll_cos)};
    if (n < 2) return;

    // One step of the polygon; its cosine is stored single, its sine is not
    const double step = (360.0 / n) * double(3.1415927f) * double(0.0055555557f);
    const float cs = store(std::cos(step));
    const double sn = std::sin(step);

    // Each vertex is the previous stored vertex turned by one step
    for (int i = 1; i < n; ++i) {
        const float x = v[i - 1].x;
        const float z = v[i - 1].z;
        v[i] = {store(double(cs) * x - sn * z), 0, store(sn * x + double(cs) * z)};
    }
}

void translate_profile(Profile &profile, const Vector3 &offset) {
    for (int i = 0; i < profile.vertex_count; ++i) {
        Vector3 &v = profile.vertices[i];
        v.x = store(double(v.x) + offset.x);
        v.y = store(double(v.y) + offset.y);
        v.z = store(double(v.z) + offset.z);
    }
}

void rotate_profile(Profile &profile, const Vector3 &pivot, const Vector3 &axis, double cosine) {
    // Clamp the cosine to [0, 1]: a cosine below 0 turns by a right angle only
    double c = cosine;
    if (cosine < 0) {
        c = 0;
    } else if (cosine > 1) {
        c = 1;
    }

    // Turn matrix about the axis as given (not normalised)
    const double s = std::sqrt(1 - c * c);
    const double t = 1 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    const double m[3][3] = {
        {c + t * x * x, t * x * y - s * z, t * x * z + s * y},
        {t * x * y + s * z, c + t * y * y, t * y * z - s * x},
        {t * x * z - s * y, t * y * z + s * x, c + t * z * z},
    };

    // Turn every vertex about the pivot; d = v - pivot stays double
    for (int i = 0; i < profile.vertex_count; ++i) {
        Vector3 &v = profile.vertices[i];
        const double dx = double(v.x) - pivot.x;
        const double dy = double(v.y) - pivot.y;
        const double dz = double(v.z) - pivot.z;
        v.x = store(pivot.x + (m[0][0] * dx + m[0][1] * dy + m[0][2] * dz));
        v.y = store(pivot.y + (m[1][0] * dx + m[1][1] * dy + m[1][2] * dz));
        v.z = store(pivot.z + (m[2][0] * dx + m[2][1] * dy + m[2][2] * dz));
    }
}

bool reverse_profile(Profile &profile) {
    const int n = profile.vertex_count;
    if (n == 0) return true;
    Vector3 *copy = new (std::nothrow) Vector3[n];
    if (copy == nullptr) return false;
    std::copy_n(profile.vertices, n, copy);
    for (int i = 0; i < n; ++i) profile.vertices[i] = copy[n - 1 - i];
    delete[] copy;
    return true;
}

void miter_profile(Profile &result, const Profile &a, const Profile &b, const Profile &c,
                   const Profile &d) {
    for (int i = 0; i < result.vertex_count; ++i) {
        intersect_line_plane(result.vertices[i], a.vertices[i], b.vertices[i], c.vertices[i],
                             d.vertices[i]);
    }
}

void limit_miter_profile(Profile &joint, const Profile &carried, double limit) {
    for (int i = 0; i < joint.vertex_count; ++i) {
        Vector3 &v = joint.vertices[i];
        const Vector3 &w = carried.vertices[i];
        const double dx = double(v.x) - double(w.x);
        const double dy = double(v.y) - double(w.y);
        const double dz = double(v.z) - double(w.z);
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!(distance <= limit)) v = w;
    }
}

void intersect_line_plane(Vector3 &result, const Vector3 &p0, const Vector3 &p1, const Vector3 &q0,
                          const Vector3 &q1) {
    // Direction of each line and the offset between them, stored single
    const Vector3 start = p0;
    const Vector3 u{store(double(p1.x) - p0.x), store(double(p1.y) - p0.y),
                    store(double(p1.z) - p0.z)};
    const Vector3 v{store(double(q1.x) - q0.x), store(double(q1.y) - q0.y),
                    store(double(q1.z) - q0.z)};
    const Vector3 w{store(double(q0.x) - p0.x), store(double(q0.y) - p0.y),
                    store(double(q0.z) - p0.z)};

    // Lines of the same direction: the end of the first line
    if (cos_angle(u, v) == 1.0) {
        result = p1;
        return;
    }

    // n = u x v, kept double
    const double nx = double(u.y) * v.z - double(u.z) * v.y;
    const double ny = double(u.z) * v.x - double(u.x) * v.z;
    const double nz = double(u.x) * v.y - double(u.y) * v.x;

    // Solve a u - b v + g n = w, one row per coordinate
    double m[3][4] = {
        {u.x, -double(v.x), nx, w.x},
        {u.y, -double(v.y), ny, w.y},
        {u.z, -double(v.z), nz, w.z},
    };
    solve_linear_system(m);

    // The first unknown ends with the sign flipped; step along the first line by it
    const double a = -m[0][3];
    result.x = store(start.x + a * u.x);
    result.y = store(start.y + a * u.y);
    result.z = store(start.z + a * u.z);
}

void solve_linear_system(double matrix[3][4]) {
    // Every row starts without a pivot column
    int pivot_column[3] = {-1, -1, -1};

    // Eliminate column by column, pivoting on the smallest non-zero magnitude
    for (int j = 0; j < 3; ++j) {
        int pivot = -1;
        for (int r = 0; r < 3; ++r) {
            if (pivot_column[r] != -1 || matrix[r][j] == 0) continue;
            if (pivot == -1 || std::fabs(matrix[r][j]) < std::fabs(matrix[pivot][j])) pivot = r;
        }
        if (pivot == -1) continue;
        pivot_column[pivot] = j;

        // Scale the pivot row so that its entry becomes -1 (g, as rounded)
        double *p = matrix[pivot];
        const double scale = -1 / p[j];
        for (int e = 0; e < 4; ++e) p[e] *= scale;
        const double g = p[j];

        // Clear column j in every other row; with g = -1 this also flips the row's sign
        for (int k = 0; k < 3; ++k) {
            if (k == pivot) continue;
            double *row = matrix[k];
            const double m = row[j];
            for (int e = 0; e < 4; ++e) row[e] = g * row[e] - m * p[e];
        }
    }

    // Put every row that has a pivot column at that column's index
    for (int k = 0; k < 3; ++k) {
        while (pivot_column[k] != -1) {
            const int p = pivot_column[k];
            std::swap(matrix[k], matrix[p]);
            std::swap(pivot_column[k], pivot_column[p]);
            if (p == k) break;
        }
    }
}

}  // namespace zel
