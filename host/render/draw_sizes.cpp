/*
 * Counts a scene in 64 bits, judges the counts against most_draw_items and works out buffer sizes.
 * add_polygon and add_line gather the counts, and too_large_to_draw then names the first one past
 * the limit. bytes_of and piece_limits stand apart: they keep no state and work from sizes alone.
 */
#include "render/draw_sizes.h"

#include <algorithm>
#include <climits>

namespace zel::render {

namespace {

// Sums saturate: a count past every limit stays past it.
uint64_t add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::string with_commas(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 1234567 gives 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

void DrawCounts::add_polygon(uint64_t n) {
    if (n < 3) return;
    corners = add(corners, n);
    // A fan of n corners has n - 2 triangles: 5 corners give 9 indices. The division finds an
    // overflow before the product can wrap.
    triangle_indices = add(triangle_indices, n - 2 > UINT64_MAX / 3 ? UINT64_MAX : (n - 2) * 3);
}

void DrawCounts::add_line(uint64_t points) {
    line_points = add(line_points, points);
    strips = add(strips, 1);
}

std::string too_large_to_draw(const DrawCounts &c) {
    const auto past = [](uint64_t n, const char *what) {
        return "the scene is too large to draw: " + with_commas(n) + " " + what + ", and at most " +
               with_commas(most_draw_items) + " can be drawn";
    };
    if (c.corners > most_draw_items) return past(c.corners, "polygon corners");
    if (c.triangle_indices > most_draw_items) return past(c.triangle_indices / 3, "triangles");
    if (c.line_points > most_draw_items) return past(c.line_points, "line points");
    return {};
}

std::optional<size_t> bytes_of(uint64_t count, uint64_t size) {
    if (size != 0 && count > SIZE_MAX / size) return std::nullopt;
    return size_t(count * size);
}

PieceLimits piece_limits(uint64_t buffer_bytes, size_t vertex_bytes) {
    PieceLimits l;
    // The floors of 3 and 6 win over the buffer size: 10 bytes still give 3 vertices and 6
    // indices.
    l.vertices = size_t(std::max<uint64_t>(3, buffer_bytes / std::max<size_t>(vertex_bytes, 1)));
    const uint64_t indices = std::min<uint64_t>(buffer_bytes / sizeof(uint32_t), INT_MAX);
    l.indices = size_t(std::max<uint64_t>(6, indices / 6 * 6));  // whole triangles and segments
    l.vertices = std::min<size_t>(l.vertices, size_t(most_draw_items));
    return l;
}

}  // namespace zel::render
