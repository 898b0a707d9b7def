// The sizes of the drawing path, computed in 64 bits where they arise and checked against what
// holds them: the draw data numbers its vertices, indices and line points in 32 bits, OpenGL
// counts a call's indices in a signed 32-bit int, and a driver handles buffers up to a size of
// its own. A scene past them is refused with a message, never drawn with counts that wrapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace zel::render {

// What a scene asks of the draw data, counted before it is built: at most that many vertices
// (one a corner), indices (three a triangle of a polygon's fan) and line points.
struct DrawCounts {
    uint64_t corners = 0, triangle_indices = 0, line_points = 0, strips = 0;

    // A polygon of `corners` corners (fewer than three draw nothing).
    void add_polygon(uint64_t corners);
    void add_line(uint64_t points);
};

// The largest number of vertices, indices or line points the draw data holds: its 32-bit
// numbers, less one that marks "none".
constexpr uint64_t most_draw_items = UINT32_MAX - 1;

// Empty when the draw data can hold the counts; else why not, in a sentence for the user.
std::string too_large_to_draw(const DrawCounts &counts);

// A scene that the draw data cannot hold; what() is too_large_to_draw's sentence.
struct TooLargeToDraw : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the user is told when memory runs out while drawing.
constexpr const char *no_memory_to_draw = "there is not enough memory to draw the scene";

// count * size, or nothing when it does not fit in a size_t.
std::optional<size_t> bytes_of(uint64_t count, uint64_t size);

// How many vertices of `vertex_bytes` and 32-bit indices one buffer of at most `buffer_bytes`
// holds: at least one triangle's worth, and never more indices than one OpenGL call counts.
struct PieceLimits {
    size_t vertices = 0, indices = 0;
};
PieceLimits piece_limits(uint64_t buffer_bytes, size_t vertex_bytes);

}  // namespace zel::render
