// The hit window of a triangle's grid, and the columns of one row that it leaves to cast. The ray
// test's u and v are lines in the ray's row and column; the window's margins exceed the ray test's
// rounding error over each row's part of the grid, so no ray beyond them hits. The proof:
// docs/proofs/hit_window.md.
#include "generate_fast/hit_window.h"

#include <cmath>
#include <limits>

namespace zel {

namespace {

// Every float rounding taken at twice its unit roundoff f = 2^-24 and every double rounding at 16
// times its unit roundoff d = 2^-53: room for the products of (1 + f) and (1 + d) factors and for
// the few roundings of each step that the bounds count once.
constexpr double float_error = 0x1p-23;   // 2 f
constexpr double double_error = 0x1p-49;  // 16 d
constexpr double underflow = 0x1p-140;  // above 2^-150, the error of a float store that underflows
constexpr double rounding_slack = 1e-12;
constexpr double largest = 1e30;
constexpr double smallest_slope = 1e-200;  // so that 1 / per_column and the window ends are finite
constexpr double infinity = std::numeric_limits<double>::infinity();
// Grid margins above which rows take their own (in u and v, where the triangle spans 0 to 1).
constexpr double margins_worth_a_row = 1e-3;

double larger(double a, double b) { return a > b ? a : b; }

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

// Narrows the window [low, high] of a row, in column offsets, to where the line lies within
// [bottom, top] (either may be infinite); false when the line leaves nothing.
inline bool narrow_to_line(const HitWindow::Line &line, double row_offset, double bottom,
                           double top, double &low, double &high) {
    const double at_row = line.per_row * row_offset;
    if (line.per_column == 0) return at_row >= bottom && at_row <= top;
    const bool rising = line.per_column > 0;
    const double enter = ((rising ? bottom : top) - at_row) * line.column_step;
    const double leave = ((rising ? top : bottom) - at_row) * line.column_step;
    if (enter > low) low = enter;
    if (leave < high) high = leave;
    return true;
}

// The same within the line's bounds over the whole grid.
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

// The row's window in column offsets under `margins`; false when it is empty.
bool row_window(const HitWindow &w, double row_offset, const HitWindow::Margins &margins,
                double &low, double &high) {
    low = -infinity;
    high = infinity;
    return narrow_to_line(w.u, row_offset, -margins.u, 1 + margins.u, low, high) &&
           narrow_to_line(w.v, row_offset, -margins.v, infinity, low, high) &&
           narrow_to_line(w.sum, row_offset, -infinity, 1 + margins.u + margins.v + rounding_slack,
                          low, high) &&
           low <= high;
}

// The same under the grid's margins.
bool row_window(const HitWindow &w, double row_offset, double &low, double &high) {
    low = -infinity;
    high = infinity;
    return narrow_to_line(w.u, row_offset, low, high) &&
           narrow_to_line(w.v, row_offset, low, high) &&
           narrow_to_line(w.sum, row_offset, low, high) && low <= high;
}

// A bound that grows with the box |R - P1 row| <= wr, |C - P1 column| <= wc. Every bound here is
// a sum of products of magnitudes, so its three parts are too and none of them is negative.
using Growing = HitWindow::GrowingMargin;
Growing operator+(const Growing &a, const Growing &b) {
    return {a.at_zero + b.at_zero, a.per_row + b.per_row, a.per_column + b.per_column};
}
Growing operator*(double scale, const Growing &a) {
    return {scale * a.at_zero, scale * a.per_row, scale * a.per_column};
}
inline double over(const Growing &g, double wr, double wc) {
    return g.at_zero + g.per_row * wr + g.per_column * wc;
}

// The magnitudes of the triangle's terms that the bounds are made of (a the ray axis).
struct ErrorTerms {
    double to_origin, p1_height;        // |o_a - P1_a| and |P1_a|
    double slope_row, slope_column;     // |n_row / n_a|, |n_column / n_a|
    double e1_row, e1_column, e1_axis;  // |E1_row| + |E1_a| slope_row, ..., |E1_a|
    double e2_row, e2_column, e2_axis;
    double k, d11, d12, d22;
};

// The sizes and margins over a box, as numbers (T double, wr and wc the box's reaches, one 1) or
// as the bounds that grow with it (T Growing, wr {0, 1, 0}, wc {0, 0, 1}, one {1, 0, 0}).
template <typename T> struct Bounds {
    T reach, height, m1, m2, u_size, v_size;  // the sizes
    T u_margin, v_margin;
};

template <typename T>
Bounds<T> error_bounds(const ErrorTerms &t, const T &wr, const T &wc, const T &one) {
    Bounds<T> b;
    // The sizes.
    const T off_plane = t.slope_row * wr + t.slope_column * wc;
    b.reach = t.to_origin * one + off_plane;
    b.height = t.p1_height * one + off_plane;
    b.m1 = t.e1_row * wr + t.e1_column * wc;
    b.m2 = t.e2_row * wr + t.e2_column * wc;
    b.u_size = t.k * (t.d12 * b.m2 + t.d22 * b.m1);
    b.v_size = t.k * (t.d12 * b.m1 + t.d11 * b.m2);

    // The ray test's errors: the hit's coordinate on the ray axis, d1w and d2w, then u and v.
    const T hit_error = float_error * b.height + double_error * b.reach + underflow * one;
    const T d1w_error = (t.e1_axis * (1 + float_error)) * hit_error +
                        (float_error + double_error) * b.m1 + underflow * one;
    const T d2w_error = (t.e2_axis * (1 + float_error)) * hit_error +
                        (float_error + double_error) * b.m2 + underflow * one;
    const T u_error = (t.k * (1 + float_error)) * (t.d12 * d2w_error + t.d22 * d1w_error) +
                      double_error * b.u_size;
    const T v_error = (t.k * (1 + float_error)) * (t.d12 * d1w_error + t.d11 * d2w_error) +
                      double_error * b.v_size;

    // Doubled, with the window's own error and what u's float store does at 0 and 1.
    b.u_margin = 2 * (u_error + double_error * b.u_size + float_error * one) + rounding_slack * one;
    b.v_margin = 2 * (v_error + double_error * b.v_size) + rounding_slack * one;
    return b;
}

}  // namespace

bool prepare_hit_window(const TriangleRays &rays, const TriangleGrid &grid, float row_first,
                        float row_last, float column_first, float column_last, HitWindow &w) {
    // Parallel rays return ray_parallel before anything else.
    w.none = rays.parallel;
    if (w.none) return true;
    const int a = int(grid.axis), r = grid.row_axis, c = grid.column_axis;
    if (axis_component(rays.direction, a) != 1.0 || axis_component(rays.direction, r) != 0.0 ||
        axis_component(rays.direction, c) != 0.0)
        return false;
    const double o_a = axis_component(grid.origin, a);
    const double p1a = axis_component(rays.p1, a), p1r = axis_component(rays.p1, r),
                 p1c = axis_component(rays.p1, c);
    const double e1a = axis_component(rays.e1, a), e1r = axis_component(rays.e1, r),
                 e1c = axis_component(rays.e1, c);
    const double e2a = axis_component(rays.e2, a), e2r = axis_component(rays.e2, r),
                 e2c = axis_component(rays.e2, c);
    const double na = axis_component(rays.n, a), nr = axis_component(rays.n, r),
                 nc = axis_component(rays.n, c);
    const double d11 = rays.d11, d12 = rays.d12, d22 = rays.d22, k = rays.k;
    if (!all_finite(o_a, p1a, p1r, p1c, e1a, e1r, e1c, e2a, e2r, e2c, na, nr, nc, d11, d12, d22, k,
                    row_first, row_last, column_first, column_last) ||
        na == 0)
        return false;

    // What the error bounds are made of, and the margins over the whole grid.
    const double qr = nr / na, qc = nc / na;
    ErrorTerms t;
    t.to_origin = std::fabs(o_a - p1a);
    t.p1_height = std::fabs(p1a);
    t.slope_row = std::fabs(qr);
    t.slope_column = std::fabs(qc);
    t.e1_row = std::fabs(e1r) + std::fabs(e1a) * std::fabs(qr);
    t.e1_column = std::fabs(e1c) + std::fabs(e1a) * std::fabs(qc);
    t.e1_axis = std::fabs(e1a);
    t.e2_row = std::fabs(e2r) + std::fabs(e2a) * std::fabs(qr);
    t.e2_column = std::fabs(e2c) + std::fabs(e2a) * std::fabs(qc);
    t.e2_axis = std::fabs(e2a);
    t.k = std::fabs(k);
    t.d11 = std::fabs(d11);
    t.d12 = std::fabs(d12);
    t.d22 = std::fabs(d22);
    const double wr = larger(std::fabs(row_first - p1r), std::fabs(row_last - p1r));
    const double wc = larger(std::fabs(column_first - p1c), std::fabs(column_last - p1c));
    const Bounds<double> b = error_bounds(t, wr, wc, 1.0);
    w.grid_margins = {b.u_margin, b.v_margin};
    // Margins of any size are sound: a sliver, whose ray test is least exact, gets wide ones.
    if (!all_below_largest(b.reach, b.height, b.m1, b.m2, b.u_size, b.v_size, b.u_margin,
                           b.v_margin))
        return false;
    // Rows nearer P1 than the grid's far corner have smaller errors; that narrows their windows
    // by about their margins, worth the work only where the margins are wide.
    w.margins_per_row = larger(b.u_margin, b.v_margin) > margins_worth_a_row;
    if (w.margins_per_row) {
        const Bounds<Growing> g = error_bounds(t, Growing{0, 1, 0}, Growing{0, 0, 1},
                                               Growing{1, 0, 0});
        w.u_margin = g.u_margin;
        w.v_margin = g.v_margin;
    }

    // The lines.
    const double a1 = e1r - e1a * qr, b1 = e1c - e1a * qc;
    const double a2 = e2r - e2a * qr, b2 = e2c - e2a * qc;
    const double u_row = k * (d12 * a2 - d22 * a1), u_column = k * (d12 * b2 - d22 * b1);
    const double v_row = k * (d12 * a1 - d11 * a2), v_column = k * (d12 * b1 - d11 * b2);
    w.p1_row = p1r;
    w.p1_column = p1c;
    const HitWindow::Margins &m = w.grid_margins;
    if (!make_line(u_row, u_column, -m.u, 1 + m.u, w.u) ||
        !make_line(v_row, v_column, -m.v, infinity, w.v) ||
        !make_line(u_row + v_row, u_column + v_column, -infinity, 1 + m.u + m.v + rounding_slack,
                   w.sum))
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
    if (first > last) return;
    // The columns whose offsets C - P1 column lie in [low, high], within first..last: from a
    // guess, then by neighbours.
    auto offset = [&](int32_t i) { return double(columns[i]) - w.p1_column; };
    auto narrow = [&](double low, double high) {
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
    };

    // Narrow margins serve every row as they are. Wide ones are taken over this row and the
    // columns given, then over this row and the columns left, which lie nearer P1: the nearer,
    // the smaller the ray test's error. Every bound grows with the box, so those of a row's part
    // of the grid are below the grid's. The largest offset of a run of columns is at an end.
    const double row_offset = double(row) - w.p1_row;
    double low, high;
    if (!w.margins_per_row) {
        if (row_window(w, row_offset, low, high))
            narrow(low, high);
        else
            last = first - 1;
        return;
    }
    const double wr = std::fabs(row_offset);
    for (int pass = 0; pass < 2 && first <= last; ++pass) {
        const double wc = larger(std::fabs(offset(first)), std::fabs(offset(last)));
        const HitWindow::Margins margins{over(w.u_margin, wr, wc), over(w.v_margin, wr, wc)};
        if (row_window(w, row_offset, margins, low, high))
            narrow(low, high);
        else
            last = first - 1;
    }
}

}  // namespace zel
