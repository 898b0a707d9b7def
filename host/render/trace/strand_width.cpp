/*
 * Finds how wide line strands are drawn: a number parsed from an object's settings text, or a
 * width derived from a bounding box. strand_groups walks the scene's objects, gives a run of
 * consecutive strips to those with line surfaces, and takes the width from recorded_thickness or
 * else from its caller. No state is kept between calls.
 */
#include "render/trace/strand_width.h"

#include <charconv>
#include <cmath>

namespace zel::render {

namespace {

constexpr std::string_view block_header = "// Zel settings";
constexpr std::string_view thickness_label = "// Thickness: ";

}  // namespace

std::optional<double> recorded_thickness(std::string_view data) {
    if (data.substr(0, block_header.size()) != block_header) return std::nullopt;
    // The block's lines are joined by line feeds; the label starts one of them.
    size_t at = 0;
    while (at < data.size()) {
        size_t end = data.find('\n', at);
        if (end == std::string_view::npos) end = data.size();
        const std::string_view line = data.substr(at, end - at);
        if (line.substr(0, thickness_label.size()) == thickness_label) {
            std::string_view text = line.substr(thickness_label.size());
            // from_chars has to use up the whole text, so trailing blanks go first: "0.05" and a
            // carriage return reads as 0.05, while "0.05 mm" gives nothing.
            while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
                text.remove_suffix(1);
            double value = 0;
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // The first labelled line decides: a bad value there ends the search. from_chars
            // accepts "inf" and "nan", hence the finite test.
            if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value) || !(value > 0))
                return std::nullopt;
            return value;
        }
        at = end + 1;
    }
    return std::nullopt;
}

double default_strand_width(const Bounds &box) {
    if (box.empty) return 1e-3;
    const double dx = double(box.max.x) - box.min.x, dy = double(box.max.y) - box.min.y,
                 dz = double(box.max.z) - box.min.z;
    const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    return diagonal > 0 && std::isfinite(diagonal) ? diagonal * 1e-3 : 1e-3;
}

std::vector<StrandGroup> strand_groups(host::Scene &scene, size_t strip_total, double fallback_width) {
    std::vector<StrandGroup> groups;
    size_t first = 0;
    scene.for_each_object([&](host::Object *o) {
        if (o->hidden) return;
        size_t lines = 0;
        for (const host::Surface *s : o->surfaces) lines += s->is_line();
        if (lines == 0) return;
        const std::optional<double> recorded = o->data ? recorded_thickness(*o->data) : std::nullopt;
        groups.push_back({uint32_t(first), uint32_t(lines), recorded.value_or(fallback_width)});
        // Hidden objects and those without lines take no strips, so two objects with 3 and 5 lines
        // give the runs {0, 3} and {3, 5}.
        first += lines;
    });
    if (first != strip_total) {
        groups.clear();
        if (strip_total > 0) groups.push_back({0, uint32_t(strip_total), fallback_width});
    }
    return groups;
}

}  // namespace zel::render
