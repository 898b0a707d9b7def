/*
 * Turns the scene before and after a growth run into a one-line report. added_object finds the new
 * object by comparing pointers, summarize_growth counts its parts and looks up the seed, and
 * format_summary puts the numbers into words. Except for line hair, strands are worked out from
 * the surface count, so the segment and side texts must be the ones the run was given.
 */
#include "cli/grow_report.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace zel::cli {

host::Object *added_object(const std::vector<host::Object *> &before, const std::vector<host::Object *> &after) {
    host::Object *found = nullptr;
    for (host::Object *o : after) {
        if (std::find(before.begin(), before.end(), o) != before.end()) continue;
        // With a second new object it is unclear which one is the hair, so the answer is null.
        if (found) return nullptr;
        found = o;
    }
    return found;
}

std::optional<long long> leading_integer(const std::string &text) {
    const char *start = text.c_str();
    char *end = nullptr;
    errno = 0;
    // Reads as far as the digits go: "12abc" gives 12 and "1e5" gives 1. If nothing was read,
    // `end` stays at the start.
    long long value = std::strtoll(start, &end, 10);
    if (end == start) return std::nullopt;
    return value;
}

std::optional<long long> seed_from_settings_block(const std::string &data) {
    static const std::string prefix = "// Random seed: ";
    size_t at = data.rfind(prefix);
    // The prefix counts only at the start of a line: at the beginning of the data or right after a
    // newline.
    if (at == std::string::npos || (at != 0 && data[at - 1] != '\n')) return std::nullopt;
    return leading_integer(data.substr(at + prefix.size()));
}

// The count as the plug-in reads it: the leading integer (atoi), with nothing for no number.
static long long count_of(const std::string &text) { return leading_integer(text).value_or(0); }

GrowthSummary summarize_growth(const host::Object &hair, const std::string &segments, const std::string &sides,
                               const std::string &seed_text) {
    GrowthSummary s;
    s.vertices = hair.vertices.size();
    s.surfaces = hair.surfaces.size();
    // The first surface decides for the whole object.
    bool lines = !hair.surfaces.empty() && hair.surfaces.front()->is_line();
    if (lines) {
        s.strands = s.surfaces;
    } else {
        long long n_segments = count_of(segments), n_sides = count_of(sides);
        // With 3 segments and 6 sides a tube has 18 quads, so 1800 surfaces make 100 strands; a
        // ribbon of 3 segments has 3.
        long long per_strand = n_sides == 2 ? n_segments : n_segments * n_sides;
        // Also keeps a zero or unreadable count from becoming a division by zero.
        s.strands = per_strand > 0 ? s.surfaces / size_t(per_strand) : 0;
    }
    std::optional<long long> seed;
    // The seed recorded in the hair's data field comes first, and the argument text is used only
    // when there is none. A seed of 0, or no number at all, is shown as "time-based".
    if (hair.data) seed = seed_from_settings_block(*hair.data);
    if (!seed) seed = leading_integer(seed_text);
    s.seed = seed && *seed != 0 ? std::to_string(*seed) : "time-based";
    return s;
}

std::string format_summary(const GrowthSummary &s) {
    return std::to_string(s.strands) + (s.strands == 1 ? " strand, " : " strands, ") + std::to_string(s.vertices) +
           " vertices, " + std::to_string(s.surfaces) + " surfaces, seed " + s.seed;
}

}  // namespace zel::cli
