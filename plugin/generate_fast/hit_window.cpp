// The hit window of a triangle's grid, and the columns of one row that it leaves to cast. The ray
// test's u and v are lines in the ray's row and column; the window's margins exceed the ray test's
// rounding error, so no ray beyond them hits. The proof: docs/proofs/hit_window.md.
#include "generate_fast/hit_window.h"

#include <cmath>
#include <limits>

namespace zel {

namespace {

constexpr double float_error = 0x1p-21;   // 8 f
constexpr double double_error = 0x1p-44;  // 512 d
constexpr double underflow = 0x1p-140;    // above 2^-150
constexpr double rounding_slack = 1e-12;
constexpr double largest = 1e30;
constexpr double smallest_slope = 1e-200;  // so that 1 / per_column and the window ends are finite
constexpr double infinity = std::numeric_limits<double>::infinity();

double larger(double a, double b) { return a > b ? a : b; }

double at(const Vector3 &v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

template <typename... Values>
bool all_finite(Values... values) {
    return (std::isfinite(double(values)) && ...);
}

// Whether every value is below `largest` (a NaN is not).
template <typename... Values>
bool all_below_largest(Values... values) {
    return ((values < largest) && ...);
}

// False when the slope along the row is too shallow for a finite window.
bool make_line(double per_row, double per_column, double low, double high, HitWindow::Line &line) {
    line = {per_row, per_column, low, high};
    if (!std::isfinite(per_row) || !std::isfinite(per_column)) return false;
    if (per_column == 0) return true;
    if (!(std::fabs(per_column) >= smallest_slope)) return false;
    line.column_step = 1.0 / per_column;
    line.first_bound = per_column > 0 ? low : high;
    line.last_bound = per_column > 0 ? high : low;
    return true;
}

// Narrows the window [low, high] of a row to one line's; false when the line leaves nothing.
inline bool narrow_to_line(const HitWindow::Line &line, double row_offset, double &low,
                           double &high) {
    const double at_row = line.per_row * row_offset;
    if (line.per_column == 0) return at_row >= line.low && at_row <= line.high;
    const double enter = (line.first_bound - at_row) * line.column_step;
    const double leave = (line.last_bound - at_row) * line.column_step;
    if (enter > low) low = enter;
    if (leave < high) high = leave;
    return true;
}

}  // namespace

bool prepare_hit_window(const TriangleRays &rays, const TriangleGrid &grid, float row_first,
                        float row_last, float column_first, float column_last, HitWindow &w) {
    // Parallel rays return ray_parallel before anything else.
    w.none = rays.parallel;
    if (w.none) return true;
    const int a = int(grid.axis), r = grid.row_axis, c = grid.column_axis;
    if (at(rays.direction, a) != 1.0 || at(rays.direction, r) != 0.0 ||
        at(rays.direction, c) != 0.0)
        return false;
    const double o_a = at(grid.origin, a);
    const double p1a = at(rays.p1, a), p1r = at(rays.p1, r), p1c = at(rays.p1, c);
    const double e1a = at(rays.e1, a), e1r = at(rays.e1, r), e1c = at(rays.e1, c);
    const double e2a = at(rays.e2, a), e2r = at(rays.e2, r), e2c = at(rays.e2, c);
    const double na = at(rays.n, a), nr = at(rays.n, r), nc = at(rays.n, c);
    const double d11 = rays.d11, d12 = rays.d12, d22 = rays.d22, k = rays.k;
    if (!all_finite(o_a, p1a, p1r, p1c, e1a, e1r, e1c, e2a, e2r, e2c, na, nr, nc, d11, d12, d22, k,
                    row_first, row_last, column_first, column_last) ||
        na == 0)
        return false;

    // Sizes over the grid's box and the errors they allow.
    const double qr = nr / na, qc = nc / na;
    const double wr = larger(std::fabs(row_first - p1r), std::fabs(row_last - p1r));
    const double wc = larger(std::fabs(column_first - p1c), std::fabs(column_last - p1c));
    const double off_plane = std::fabs(qr) * wr + std::fabs(qc) * wc;
    const double reach = std::fabs(o_a - p1a) + off_plane;
    const double height = std::fabs(p1a) + off_plane;
    const double m1 = (std::fabs(e1r) + std::fabs(e1a) * std::fabs(qr)) * wr +
                      (std::fabs(e1c) + std::fabs(e1a) * std::fabs(qc)) * wc;
    const double m2 = (std::fabs(e2r) + std::fabs(e2a) * std::fabs(qr)) * wr +
                      (std::fabs(e2c) + std::fabs(e2a) * std::fabs(qc)) * wc;
    const double u_size = std::fabs(k) * (std::fabs(d12) * m2 + std::fabs(d22) * m1);
    const double v_size = std::fabs(k) * (std::fabs(d12) * m1 + std::fabs(d11) * m2);

    const double hit_error = float_error * height + double_error * reach + underflow;
    const double d1w_error = std::fabs(e1a) * hit_error * (1 + float_error) + float_error * m1 +
                             underflow;
    const double d2w_error = std::fabs(e2a) * hit_error * (1 + float_error) + float_error * m2 +
                             underflow;
    const double u_error =
        std::fabs(k) * (std::fabs(d12) * d2w_error + std::fabs(d22) * d1w_error) *
            (1 + float_error) +
        float_error * u_size + underflow;
    const double v_error =
        std::fabs(k) * (std::fabs(d12) * d1w_error + std::fabs(d11) * d2w_error) *
            (1 + float_error) +
        double_error * v_size;
    const double u_margin = 2 * (u_error + double_error * u_size) + rounding_slack;
    const double v_margin = 2 * (v_error + double_error * v_size) + rounding_slack;
    // Margins of any size are sound: a sliver, whose ray test is least exact, gets wide ones.
    if (!all_below_largest(reach, height, m1, m2, u_size, v_size, u_margin, v_margin)) return false;

    // The lines and their bounds.
    const double a1 = e1r - e1a * qr, b1 = e1c - e1a * qc;
    const double a2 = e2r - e2a * qr, b2 = e2c - e2a * qc;
    const double u_row = k * (d12 * a2 - d22 * a1), u_column = k * (d12 * b2 - d22 * b1);
    const double v_row = k * (d12 * a1 - d11 * a2), v_column = k * (d12 * b1 - d11 * b2);
    w.p1_row = p1r;
    w.p1_column = p1c;
    if (!make_line(u_row, u_column, -u_margin, 1 + u_margin, w.u) ||
        !make_line(v_row, v_column, -v_margin, infinity, w.v) ||
        !make_line(u_row + v_row, u_column + v_column, -infinity,
                   1 + u_margin + v_margin + rounding_slack, w.sum))
        return false;

    // For guesses only.
    w.first_column = column_first;
    const double width = double(column_last) - column_first;
    w.columns_per_unit = grid.columns > 0 && width > 0 ? grid.columns / width : 0;
    return true;
}

void hit_columns(const HitWindow &w, float row, const float *columns, int32_t &first,
                 int32_t &last) {
    if (w.none) {
        last = first - 1;
        return;
    }
    // The window of the row in column offsets C - P1 column.
    const double row_offset = double(row) - w.p1_row;
    double low = -infinity, high = infinity;
    if (!narrow_to_line(w.u, row_offset, low, high) || !narrow_to_line(w.v, row_offset, low, high) ||
        !narrow_to_line(w.sum, row_offset, low, high)) {
        last = first - 1;
        return;
    }
    if (!(low <= high)) {
        last = first - 1;
        return;
    }

    // The columns whose offsets lie in it: from a guess, then by neighbours.
    auto offset = [&](int32_t i) { return double(columns[i]) - w.p1_column; };
    auto guess = [&](double bound) {
        const double index = (bound + w.p1_column - w.first_column) * w.columns_per_unit;
        if (!(index > double(first))) return first;
        if (!(index < double(last))) return last;
        return static_cast<int32_t>(index);
    };
    int32_t i = guess(low);
    while (i > first && offset(i - 1) >= low) --i;
    while (i <= last && offset(i) < low) ++i;
    int32_t j = guess(high);
    if (j < i) j = i;
    while (j <= last && offset(j) <= high) ++j;
    while (j > i && offset(j - 1) > high) --j;
    first = i;
    last = j - 1;
}

}  // namespace zel
