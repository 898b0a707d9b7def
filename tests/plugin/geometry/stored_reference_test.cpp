// The geometry functions against references in which every single-precision store is a
// `volatile float`, on seeded random inputs, compared bit for bit. A compiler cannot keep a
// volatile value in a wider register or drop its rounding, so when an optimiser drops a store
// in the library (GCC 12's SLP vectoriser does so for cross products at -O2) the two disagree
// and this test fails.
#include "geometry/profile.h"
#include "geometry/vector.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace zel {
namespace {

// ---- inputs ---------------------------------------------------------------------------------------

// Floats of many magnitudes and full mantissas, with some small integers mixed in so that
// ties and exact boundaries come up too.
class RandomFloats {
public:
    explicit RandomFloats(uint32_t seed) : engine_(seed) {}

    // An integer from -4 to 4 takes two draws from the engine and a general value takes four, so
    // changing either path shifts all the inputs that follow.
    float next() {
        const uint32_t kind = engine_() % 8;
        // The cast to int comes before the subtraction; in unsigned arithmetic 0 - 4 would wrap to
        // a huge positive number.
        if (kind == 0) return float(int(engine_() % 9) - 4);
        const uint32_t mantissa = engine_() & 0x7FFFFF;
        const int exponent = int(engine_() % 14) - 7;
        // 23 random bits fill the whole fraction of a float, giving 1 up to just under 2, and the
        // exponent runs from -7 to 6. Magnitudes therefore lie between 2^-7 and just under 128.
        const float value = std::ldexp(1.0f + float(mantissa) / float(1 << 23), exponent);
        return engine_() % 2 ? value : -value;
    }
    // Braces evaluate their elements from left to right, so x, y and z take their draws in a fixed
    // order. Function arguments would not guarantee that.
    Vector3 vector() { return {next(), next(), next()}; }
    // Draws from the same engine as next(), so a choice made with it also moves the later floats
    // along.
    uint32_t raw() { return engine_(); }

private:
    std::mt19937 engine_;
};


// ---- references: double in flight, volatile float at every store ---------------------------------

struct StoredVector {
    // Writing a field forces the rounding to single, and reading it gives back just that rounded
    // value, even where the compiler would rather keep the wider one.
    volatile float x, y, z;
    Vector3 get() const { return {x, y, z}; }
};

// The product of two floats fits a double exactly (24 + 24 bits into 53), so each component is
// rounded once by the subtraction and once by the store. Any further or missing rounding shows up
// as a bit difference.
void reference_cross(const Vector3 &a, const Vector3 &b, StoredVector &c) {
    c.x = float(double(a.y) * double(b.z) - double(a.z) * double(b.y));
    c.y = float(double(a.z) * double(b.x) - double(a.x) * double(b.z));
    c.z = float(double(a.x) * double(b.y) - double(a.y) * double(b.x));
}

// Takes the triangle as nine floats, three per corner. Returns 0 for a hit, 1 for a ray parallel
// to the plane, 2 for a plane behind the origin and 3 for a point outside the triangle. The hit
// point is written for 0 and 3 and left alone for 1 and 2.
int reference_ray(const Vector3 &o, const Vector3 &d, const float *tri, Vector3 &hit) {
    StoredVector e1, e2, n;
    e1.x = float(double(tri[3]) - double(tri[0]));
    e1.y = float(double(tri[4]) - double(tri[1]));
    e1.z = float(double(tri[5]) - double(tri[2]));
    e2.x = float(double(tri[6]) - double(tri[0]));
    e2.y = float(double(tri[7]) - double(tri[1]));
    e2.z = float(double(tri[8]) - double(tri[2]));
    n.x = float(double(e1.y) * double(e2.z) - double(e1.z) * double(e2.y));
    n.y = float(double(e1.z) * double(e2.x) - double(e1.x) * double(e2.z));
    n.z = float(double(e1.x) * double(e2.y) - double(e1.y) * double(e2.x));

    const double den = double(n.x) * double(d.x) + double(n.y) * double(d.y) + double(n.z) * double(d.z);
    // The limit is the single-precision 1e-07f widened to double, which is not the same number as
    // the double 1e-07. The normal and direction are not normalised, so the test also depends on
    // their lengths.
    const volatile float bound = 1e-07f;
    if (std::fabs(den) < double(bound)) return 1;

    const double t = -(double(n.x) * (double(o.x) - double(tri[0])) +
                       double(n.y) * (double(o.y) - double(tri[1])) +
                       double(n.z) * (double(o.z) - double(tri[2]))) /
                     den;
    // t counts in lengths of d, so t = 1 is the point o + d. An origin lying in the plane gives
    // zero, which is not behind and goes on to the inside test.
    if (t < 0) return 2;

    StoredVector h;
    h.x = float(double(o.x) + t * double(d.x));
    h.y = float(double(o.y) + t * double(d.y));
    h.z = float(double(o.z) + t * double(d.z));
    // Stored before the inside test, which is why a miss with result 3 still reports where the ray
    // meets the plane.
    hit = h.get();

    // Measured from the rounded hit point and not from t * d, because the remaining steps must
    // start from the same rounded values.
    const double wx = double(h.x) - double(tri[0]);
    const double wy = double(h.y) - double(tri[1]);
    const double wz = double(h.z) - double(tri[2]);
    const volatile float d11 = float(double(e1.x) * double(e1.x) + double(e1.y) * double(e1.y) +
                                     double(e1.z) * double(e1.z));
    const volatile float d12 = float(double(e1.x) * double(e2.x) + double(e1.y) * double(e2.y) +
                                     double(e1.z) * double(e2.z));
    // This one stays in double while its neighbours are rounded to single. Which sums are rounded
    // affects the last bits, so the mixture has to be kept as it is.
    const double d22 = double(e2.x) * double(e2.x) + double(e2.y) * double(e2.y) + double(e2.z) * double(e2.z);
    const volatile float d1w = float(double(e1.x) * wx + double(e1.y) * wy + double(e1.z) * wz);
    const volatile float d2w = float(double(e2.x) * wx + double(e2.y) * wy + double(e2.z) * wz);
    const volatile float k = float(1.0 / (double(d12) * double(d12) - double(d11) * d22));
    // Solves w = u * e1 + v * e2 through dot products. With e1 = (1, 0, 0), e2 = (0, 1, 0) and w =
    // (0.25, 0.5, 0), k is -1, u is 0.25 and v is 0.5; their sum 0.75 is at most 1, so the point
    // is inside.
    const volatile float u = float((double(d12) * double(d2w) - d22 * double(d1w)) * double(k));
    // Written as a negated range so that a NaN, for which both comparisons are false, counts as
    // outside. Testing u < 0 || u > 1 would let it through.
    if (!(u >= 0 && u <= 1)) return 3;
    const double v = (double(d12) * double(d1w) - double(d11) * double(d2w)) * double(k);
    if (!(v >= 0)) return 3;
    if (double(u) + v > 1) return 3;
    return 0;
}

double reference_area(const Vector3 &p1, const Vector3 &p2, const Vector3 &p3) {
    StoredVector e1, e2, c;
    e1.x = float(double(p2.x) - double(p1.x));
    e1.y = float(double(p2.y) - double(p1.y));
    e1.z = float(double(p2.z) - double(p1.z));
    e2.x = float(double(p3.x) - double(p1.x));
    e2.y = float(double(p3.y) - double(p1.y));
    e2.z = float(double(p3.z) - double(p1.z));
    reference_cross(e1.get(), e2.get(), c);
    return std::sqrt(double(c.x) * double(c.x) + double(c.y) * double(c.y) + double(c.z) * double(c.z));
}

// Each weight is the area of the triangle formed by x and the two other corners, divided by the
// whole area, so the centroid gets about a third each. Areas carry no sign, so a point outside the
// triangle gets weights adding up to more than 1.
Vector3 reference_weights(const Vector3 &x, const Vector3 &p1, const Vector3 &p2, const Vector3 &p3) {
    const volatile float k = float(1.0 / (0.5 * reference_area(p1, p2, p3)));
    StoredVector w;
    w.x = float(0.5 * reference_area(p2, p3, x) * double(k));
    w.y = float(0.5 * reference_area(p3, p1, x) * double(k));
    w.z = float(0.5 * reference_area(p1, p2, x) * double(k));
    const double s = double(w.x) + double(w.y) + double(w.z);
    const volatile float epsilon = 1e-06f;
    // True once the sum exceeds about 0.999999, so it also applies to ordinary inside points whose
    // sum is 1 up to rounding. Weights 0.75, 0.5 and 0.25 add up to 1.5 and become 0.5, 0.333 and
    // 0.167.
    if (1.0 - s - double(epsilon) < 0) {
        const double inverse = 1.0 / s;
        w.x = float(double(w.x) * inverse);
        w.y = float(double(w.y) * inverse);
        w.z = float(double(w.z) * inverse);
    }
    return w.get();
}

// The lengths are rounded to single but the dot product and the quotient are not. For nearly
// parallel vectors the result can therefore land slightly off 1, on either side, and it is
// returned unclamped.
double reference_cos(const Vector3 &a, const Vector3 &b) {
    const volatile float la = float(std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z));
    const volatile float lb = float(std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z));
    // A zero vector has no direction; returning 0 avoids dividing zero by zero.
    if (la == 0 || lb == 0) return 0;
    return (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) / (double(la) * double(lb));
}

Vector3 reference_unit_cross(const Vector3 &a, const Vector3 &b) {
    StoredVector c;
    reference_cross(a, b, c);
    const double len = std::sqrt(double(c.x) * double(c.x) + double(c.y) * double(c.y) + double(c.z) * double(c.z));
    // Parallel or zero inputs have no perpendicular to normalise, so the zero vector is returned
    // as it stands.
    if (len == 0) return c.get();
    // Multiplying by the reciprocal can differ in the last bit from dividing each component, so
    // the two forms are not interchangeable here.
    const double inverse = 1.0 / len;
    c.x = float(double(c.x) * inverse);
    c.y = float(double(c.y) * inverse);
    c.z = float(double(c.z) * inverse);
    return c.get();
}

// Turns the vertices in place with the axis-angle matrix. The axis is used as given and must have
// unit length for the result to be a pure rotation.
void reference_rotate(Vector3 *v, int count, const Vector3 &pivot, const Vector3 &axis, double cosine) {
    // Clamping keeps the root below real, and as the root is never negative the turn goes from 0
    // to 90 degrees about the axis.
    const double c = cosine < 0 ? 0.0 : cosine > 1 ? 1.0 : cosine;
    const double s = std::sqrt(1 - c * c), t = 1 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    for (int i = 0; i < count; ++i) {
        const double dx = double(v[i].x) - pivot.x, dy = double(v[i].y) - pivot.y, dz = double(v[i].z) - pivot.z;
        StoredVector r;
        r.x = float(pivot.x + ((c + t * x * x) * dx + (t * x * y - s * z) * dy + (t * x * z + s * y) * dz));
        r.y = float(pivot.y + ((t * x * y + s * z) * dx + (c + t * y * y) * dy + (t * y * z - s * x) * dz));
        r.z = float(pivot.z + ((t * x * z - s * y) * dx + (t * y * z + s * x) * dy + (c + t * z * z) * dz));
        v[i] = r.get();
    }
}

// The first vertex comes straight from the roll, and each later one is the previous vertex turned
// by one step, so rounding errors build up in index order. Element 0 is written before n is
// tested, so there must be room for at least one vertex.
void reference_regular(Vector3 *v, int n, float diameter, float roll) {
    const volatile float r = float(double(diameter) * 0.5);
    StoredVector first;
    // The terms with 0.0 do not change the value but settle the sign of a zero. With r = 0 and
    // roll = -1, z is -0 + 0 = +0, where the first product alone would give -0.
    first.x = float(double(r) * std::cos(double(roll)) - 0.0 * std::sin(double(roll)));
    first.y = 0;
    first.z = float(double(r) * std::sin(double(roll)) + 0.0 * std::cos(double(roll)));
    v[0] = first.get();
    if (n < 2) return;
    const volatile float pi_f = 3.1415927f, degree_f = 0.0055555557f;
    // Degrees turned to radians with single-precision constants: for n = 4 it is 90 * pi / 180,
    // about 1.5708. The rounded constants make the step differ slightly from 2 * pi / n in double.
    const double step = 360.0 / n * double(pi_f) * double(degree_f);
    // The cosine is rounded to single and the sine is kept in double; swapping or evening that out
    // changes the bits of the later vertices.
    const volatile float cs = float(std::cos(step));
    const double sn = std::sin(step);
    for (int i = 1; i < n; ++i) {
        StoredVector next;
        next.x = float(double(cs) * double(v[i - 1].x) - sn * double(v[i - 1].z));
        next.y = 0;
        next.z = float(sn * double(v[i - 1].x) + double(cs) * double(v[i - 1].z));
        v[i] = next.get();
    }
}

// Finds the point of line p0-p1 nearest to line q0-q1 by solving a * u - b * v + g * n = w, where
// n is perpendicular to both directions and g covers the gap between skew lines.
Vector3 reference_line_plane(const Vector3 &p0, const Vector3 &p1, const Vector3 &q0, const Vector3 &q1) {
    StoredVector u, v, w;
    u.x = float(double(p1.x) - double(p0.x));
    u.y = float(double(p1.y) - double(p0.y));
    u.z = float(double(p1.z) - double(p0.z));
    v.x = float(double(q1.x) - double(q0.x));
    v.y = float(double(q1.y) - double(q0.y));
    v.z = float(double(q1.z) - double(q0.z));
    w.x = float(double(q0.x) - double(p0.x));
    w.y = float(double(q0.y) - double(p0.y));
    w.z = float(double(q0.z) - double(p0.z));
    // An exact comparison: a cosine one rounding step away from 1 goes on to the solver, and so do
    // opposite directions with -1.
    if (reference_cos(u.get(), v.get()) == 1.0) return p1;
    const double n[3] = {double(u.y) * double(v.z) - double(u.z) * double(v.y),
                         double(u.z) * double(v.x) - double(u.x) * double(v.z),
                         double(u.x) * double(v.y) - double(u.y) * double(v.x)};
    double m[3][4] = {{u.x, -double(v.x), n[0], w.x}, {u.y, -double(v.y), n[1], w.y}, {u.z, -double(v.z), n[2], w.z}};
    solve_linear_system(m);  // double throughout: nothing in it is stored single
    // The solver leaves -1 on the diagonal of the first row, so the unknown is the negated
    // right-hand side: a last entry of -2 means a = 2.
    const double a = -m[0][3];
    StoredVector r;
    r.x = float(double(p0.x) + a * double(u.x));
    r.y = float(double(p0.y) + a * double(u.y));
    r.z = float(double(p0.z) + a * double(u.z));
    return r.get();
}

// Drops the axis along which dir is largest and measures the direction of the edge p0-p1 in the
// plane of the other two. Y wins ties, then X. An edge with no extent in that plane has no angle,
// so the fallback is returned.
float reference_base_angle(const Vector3 &dir, const Vector3 &p0, const Vector3 &p1, float fallback) {
    const float ax = std::fabs(dir.x), ay = std::fabs(dir.y), az = std::fabs(dir.z);
    StoredVector e;
    e.x = float(double(p1.x) - double(p0.x));
    e.y = float(double(p1.y) - double(p0.y));
    e.z = float(double(p1.z) - double(p0.z));
    volatile float result;
    if (ay >= ax && ay >= az) {
        if (e.x == 0 && e.z == 0) return fallback;
        const double q = double(e.z) / std::sqrt(double(e.x) * double(e.x) + double(e.z) * double(e.z));
        // The sign of e.x picks which way the angle is counted, from 0 to pi. An edge along +X
        // gives pi / 2, and one along +Z, where e.x is 0, gives acos(-1) = pi.
        result = float(e.x >= 0 ? std::acos(-q) : std::acos(q));
    } else if (ax >= ay && ax >= az) {
        if (e.y == 0 && e.z == 0) return fallback;
        result = float(std::acos(double(e.z) / std::sqrt(double(e.y) * double(e.y) + double(e.z) * double(e.z))));
    } else {
        if (e.x == 0 && e.y == 0) return fallback;
        const volatile float half_pi = 1.5707963705062866f;
        // The subtraction happens in double, before the single rounding to float. An edge along +X
        // gives 0 - pi / 2 and one along +Y gives about 0.
        result = float(std::acos(double(e.x) / std::sqrt(double(e.x) * double(e.x) + double(e.y) * double(e.y))) -
                       double(half_pi));
    }
    return result;
}

// ---- comparisons ----------------------------------------------------------------------------------

constexpr int cases = 20000;

TEST(stored_reference, intersect_ray_triangle) {
    RandomFloats random(1);
    int seen[4] = {};
    for (int i = 0; i < cases; ++i) {
        float tri[9];
        for (float &f : tri) f = random.next();
        const Vector3 o = random.vector();
        // aim at a point near the triangle so that hits, misses and boundaries all come up
        const float a = float(int(random.raw() % 25) - 6) / 12.0f;
        // Both factors run from -0.5 to 1.5 in steps of 1/12. Draws of 6 and 18 give 0 and 1,
        // which aim at the edges and corners up to rounding.
        const float b = float(int(random.raw() % 25) - 6) / 12.0f;
        const Vector3 target{tri[0] + a * (tri[3] - tri[0]) + b * (tri[6] - tri[0]),
                             tri[1] + a * (tri[4] - tri[1]) + b * (tri[7] - tri[1]),
                             tri[2] + a * (tri[5] - tri[2]) + b * (tri[8] - tri[2])};
        Vector3 d{target.x - o.x, target.y - o.y, target.z - o.z};
        // Reversing the ray puts the aimed-at point behind the origin, which is what produces
        // result 2.
        if (random.raw() % 4 == 0) d = {-d.x, -d.y, -d.z};
        const uint32_t twist = random.raw() % 16;
        if (twist == 0) d = random.vector();
        if (twist == 1) d = {tri[3] - tri[0], tri[4] - tri[1], tri[5] - tri[2]};  // in the plane
        if (twist == 2) std::memcpy(tri + 6, tri, 3 * sizeof(float));  // no area

        // Both start from the same values, so for results 1 and 2 the comparison also proves that
        // the library left the hit point untouched.
        Vector3 hit{-1, -1, -1}, expected_hit{-1, -1, -1};
        const int result = intersect_ray_triangle(o, d, tri, hit);
        const int expected = reference_ray(o, d, tri, expected_hit);
        // Stopping here on a mismatch also keeps the index into seen within 0 to 3, the codes the
        // reference can return.
        ASSERT_EQ(result, expected) << "case " << i;
        ASSERT_TRUE(test::same_bits(hit, expected_hit)) << "case " << i;
        ++seen[result];
    }
    // Requires more than 50 cases of each result, so that no branch goes practically untested if
    // the inputs are changed.
    for (int code = 0; code < 4; ++code) EXPECT_GT(seen[code], 50) << "result " << code;
}

TEST(stored_reference, triangle_area_and_barycentric_weights) {
    RandomFloats random(2);
    for (int i = 0; i < cases; ++i) {
        const Vector3 p1 = random.vector(), p2 = random.vector(), p3 = random.vector();
        // About half the points are the centroid, where the weights add up to nearly 1; random
        // points mostly lie off the plane and exercise larger sums.
        const Vector3 x = random.raw() % 2 ? random.vector()
                                           : Vector3{(p1.x + p2.x + p3.x) / 3, (p1.y + p2.y + p3.y) / 3,
                                                     (p1.z + p2.z + p3.z) / 3};
        ASSERT_TRUE(test::same_bits(triangle_area(p1, p2, p3), reference_area(p1, p2, p3))) << "case " << i;
        Vector3 w;
        barycentric_weights(x, p1, p2, p3, w);
        ASSERT_TRUE(test::same_bits(w, reference_weights(x, p1, p2, p3))) << "case " << i;
    }
}

TEST(stored_reference, interpolate_normal) {
    RandomFloats random(3);
    for (int i = 0; i < cases; ++i) {
        const Vector3 p1 = random.vector(), p2 = random.vector(), p3 = random.vector(), x = random.vector();
        const Vector3 n1 = random.vector(), n2 = random.vector(), n3 = random.vector();
        Vector3 n;
        interpolate_normal(x, p1, n1, p2, n2, p3, n3, n);
        // The weights come from the reference, not the library, so an error in the library's
        // weights cannot cancel out. The blended normal is compared as the plain weighted sum,
        // without normalising.
        const Vector3 w = reference_weights(x, p1, p2, p3);
        StoredVector expected;
        expected.x = float(double(w.x) * n1.x + double(w.y) * n2.x + double(w.z) * n3.x);
        expected.y = float(double(w.x) * n1.y + double(w.y) * n2.y + double(w.z) * n3.y);
        expected.z = float(double(w.x) * n1.z + double(w.y) * n2.z + double(w.z) * n3.z);
        ASSERT_TRUE(test::same_bits(n, expected.get())) << "case " << i;
    }
}

TEST(stored_reference, cos_angle_and_unit_cross) {
    RandomFloats random(4);
    for (int i = 0; i < cases; ++i) {
        const Vector3 a = random.vector();
        // One pair in eight or so is identical, which brings up the zero cross product and a
        // cosine at or next to 1.
        const Vector3 b = random.raw() % 8 == 0 ? a : random.vector();
        ASSERT_TRUE(test::same_bits(cos_angle(a, b), reference_cos(a, b))) << "case " << i;
        Vector3 c;
        unit_cross(a, b, c);
        ASSERT_TRUE(test::same_bits(c, reference_unit_cross(a, b))) << "case " << i;
    }
}

TEST(stored_reference, base_angle) {
    RandomFloats random(5);
    for (int i = 0; i < cases; ++i) {
        const Vector3 dir = random.vector(), p0 = random.vector(), p1 = random.vector();
        ASSERT_TRUE(test::same_bits(base_angle(dir, p0, p1, 0.5f), reference_base_angle(dir, p0, p1, 0.5f)))
            << "case " << i;
    }
}

TEST(stored_reference, make_regular_profile) {
    RandomFloats random(6);
    Vector3 expected[64];
    for (int i = 0; i < 2000; ++i) {
        // Between 1 and 64 vertices, matching the size of the expected array and including the
        // single vertex that needs no step.
        const int n = 1 + int(random.raw() % 64);
        const float diameter = std::fabs(random.next()), roll = random.next();
        Profile p{uint16_t(n)};
        make_regular_profile(p, diameter, roll);
        reference_regular(expected, n, diameter, roll);
        for (int k = 0; k < n; ++k) ASSERT_TRUE(test::same_bits(p.vertices[k], expected[k])) << "case " << i << " vertex " << k;
    }
}

TEST(stored_reference, translate_and_rotate_profile) {
    RandomFloats random(7);
    for (int i = 0; i < cases; ++i) {
        Vector3 expected[4];
        Profile p(4);
        for (int k = 0; k < 4; ++k) expected[k] = p.vertices[k] = random.vector();
        const Vector3 pivot = random.vector(), a = random.vector(), b = random.vector();
        // the extrusion's use: the unit cross product of two directions and their cosine,
        // and now and then a cosine outside [0, 1]
        Vector3 axis;
        unit_cross(a, b, axis);
        double cosine = cos_angle(a, b);
        // General values reach almost 128 on either side of zero, so both clamps are used.
        if (random.raw() % 8 == 0) cosine = double(random.next());
        rotate_profile(p, pivot, axis, cosine);
        // The reference gets its own axis, so a rounding difference in the library's unit_cross
        // would show up here as well.
        reference_rotate(expected, 4, pivot, reference_unit_cross(a, b), cosine);
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(test::same_bits(p.vertices[k], expected[k])) << "case " << i << " vertex " << k;

        const Vector3 offset = random.vector();
        // Moves the vertices already rotated; the expected array holds the same rotated bits, as
        // checked just above, so the sums below start from equal values.
        translate_profile(p, offset);
        for (int k = 0; k < 4; ++k) {
            StoredVector moved;
            moved.x = float(double(expected[k].x) + double(offset.x));
            moved.y = float(double(expected[k].y) + double(offset.y));
            moved.z = float(double(expected[k].z) + double(offset.z));
            ASSERT_TRUE(test::same_bits(p.vertices[k], moved.get())) << "case " << i << " vertex " << k;
        }
    }
}

TEST(stored_reference, intersect_line_plane) {
    RandomFloats random(8);
    for (int i = 0; i < cases; ++i) {
        const Vector3 p0 = random.vector(), p1 = random.vector(), q0 = random.vector();
        Vector3 q1 = random.vector();
        if (random.raw() % 8 == 0) q1 = {q0.x + (p1.x - p0.x) * 2, q0.y + (p1.y - p0.y) * 2, q0.z + (p1.z - p0.z) * 2};
        Vector3 r;
        intersect_line_plane(r, p0, p1, q0, q1);
        ASSERT_TRUE(test::same_bits(r, reference_line_plane(p0, p1, q0, q1))) << "case " << i;
    }
}

}  // namespace
}  // namespace zel
