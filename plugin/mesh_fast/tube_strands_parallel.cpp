// The tube loop with its extrusions on worker threads.
#include "mesh_fast/tube_strands_parallel.h"

#include "geometry/vector.h"
#include "mesh/tube_extrusion.h"
#include "mesh/tube_mesh.h"
#include "settings/hair_settings.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <vector>

namespace zel {

namespace {

// A strand without its tube: the loop ends there.
struct TubeMissing {};

}  // namespace

bool build_tube_strands_parallel(HairSettings &settings, Random &random, int threads,
                                 const TubeItems &tube_items, size_t run_vertices) {
    std::vector<Strand *> strands;
    for (Strand *s = settings.strand_list.head; s != nullptr; s = s->next) strands.push_back(s);

    // The rolls that depend on the strand before, in list order.
    const bool drawn = roll_is_drawn(settings);
    std::vector<float> rolls;
    if (!drawn) {
        rolls.resize(strands.size());
        float previous_angle = 0.0f;
        for (size_t j = 0; j < strands.size(); ++j) {
            const Strand &s = *strands[j];
            rolls[j] = base_angle(s.root_direction, s.points[0], s.points[1], previous_angle);
            previous_angle = rolls[j];
        }
    }

    const uint64_t draws_per_strand =
        (drawn ? 1 : 0) + (settings.random_thickness > near_zero ? 1 : 0);
    const size_t vertices_per_strand = size_t(settings.segments + 1) * size_t(settings.sides);
    const size_t run = std::max<size_t>(1, run_vertices / vertices_per_strand);
    const size_t window = 4 * size_t(std::max(threads, 1));
    const int sides = settings.sides;
    const HairSettings &read_only = settings;
    const Random start = random;
    std::vector<char> extruded(strands.size(), 0);
    size_t missing = strands.size();
    try {
        parallel_for_ordered(
            strands.size(), run, threads, window,
            [&](size_t begin, size_t end) {
                Random r = start;
                r.skip(uint64_t(begin) * draws_per_strand);
                for (size_t j = begin; j < end; ++j) {
                    Strand &strand = *strands[j];
                    const float roll = drawn ? draw_roll(r) : rolls[j];
                    const float diameter = strand_diameter(read_only, r);
                    extruded[j] = extrude_strand(strand, sides, diameter, roll);
                    strand.release_polyline();
                }
            },
            [&](size_t chunk) {
                const size_t end = std::min(strands.size(), (chunk + 1) * run);
                for (size_t j = chunk * run; j < end; ++j) {
                    if (!extruded[j]) {
                        missing = j;
                        throw TubeMissing{};
                    }
                    tube_items(*strands[j]);
                }
            });
    } catch (const TubeMissing &) {
    }

    // The generator past the draws of every strand taken, the missing one's included.
    random = start;
    if (missing < strands.size()) {
        random.skip(uint64_t(missing + 1) * draws_per_strand);
        return false;
    }
    random.skip(uint64_t(strands.size()) * draws_per_strand);
    return true;
}

}  // namespace zel
