/*
 * Turns counts, durations, plug-in messages and a model's path into the short texts the window
 * shows, keeping no state between calls.
 */
#include "gui/status_text.h"

#include <cmath>
#include <cstdio>

namespace zel::gui {

namespace {

std::string grouped(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to come are a multiple of three: in 12345 that is
        // at i = 2, giving "12,345". Without i > 0, 123456 would start with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits.size() > 3) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

// Only exactly 1 takes `one`, so zero reads "0 objects".
std::string count_of(size_t n, const char *one, const char *many) {
    return grouped(n) + " " + (n == 1 ? one : many);
}

std::string scene_counts_text(const render::SceneCounts &n) {
    return count_of(n.objects, "object", "objects") + ", " + count_of(n.vertices, "vertex", "vertices") + ", " +
           count_of(n.surfaces, "surface", "surfaces") + ", " + grouped(n.selected) + " selected";
}

std::string seconds_text(double seconds) {
    // NaN, infinite and negative times all show as "0.00 s".
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    char text[32];
    if (seconds < 1)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds < 10)
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    else
        std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
}

const char *message_kind(const std::string &text) {
    const auto has = [&](const char *word) { return text.find(word) != std::string::npos; };
    // rfind from position 0 matches only at the start, so "Error" later in the text doesn't count,
    // while the other phrases count anywhere. Matching is case-sensitive, and everything else,
    // empty text included, is a warning.
    const bool failure = text.rfind("Error", 0) == 0 || text.rfind("error", 0) == 0 || has("not enough memory") ||
                         has("Insufficient parameters") || has("cannot");
    return failure ? "error" : "warning";
}

std::string window_title(const std::string &path, bool modified) {
    if (path.empty()) return modified ? "Zel - *untitled" : "Zel";
    const size_t slash = path.find_last_of('/');
    return std::string("Zel - ") + (modified ? "*" : "") + (slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace zel::gui
