// The tube loop with its extrusions on worker threads.
#include "mesh_fast/tube_strands_parallel.h"

#include "geometry/vector.h"
#include "mesh/tube_extrusion.h"
#include "mesh/tube_mesh.h"
#include "settings/hair_settings.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <new>
#include <vector>

namespace zel {

namespace {

// A strand without its tube: the loop ends there.
struct TubeMissing {};

// The rolls that depend on the strand before, in list order; none when every roll is drawn.
std::vector<float> undrawn_rolls(const HairSettings &settings) {
    std::vector<float> rolls;
    // The empty vector is fine for both callers: they index it only when rolls are not drawn.
    if (roll_is_drawn(settings)) return rolls;
    rolls.reserve(settings.strand_list.count);
    float previous_angle = 0.0f;
    for (const Strand *s = settings.strand_list.head; s != nullptr; s = s->next) {
        // Each angle feeds the next, so this walk cannot be split among threads. It also reads the
        // strands' points, so it has to finish before any worker releases a polyline.
        previous_angle = base_angle(s->root_direction, s->points[0], s->points[1], previous_angle);
        rolls.push_back(previous_angle);
    }
    return rolls;
}

// Every strand draws the same count: a roll when drawn, a diameter when jittered.
uint64_t draws_per_strand(const HairSettings &settings) {
    // The result is 0, 1 or 2 and must stay in step with what draw_roll and strand_diameter really
    // take, since every jump of the generator is a multiple of it.
    return (roll_is_drawn(settings) ? 1 : 0) + (settings.random_thickness > near_zero ? 1 : 0);
}

}  // namespace

bool build_tube_strands_parallel(HairSettings &settings, Random &random, int threads,
                                 const TubeItems &tube_items, size_t run_vertices) {
    // The list can only be walked, so the pointers are gathered to let a worker start at any
    // index.
    std::vector<Strand *> strands;
    for (Strand *s = settings.strand_list.head; s != nullptr; s = s->next) strands.push_back(s);

    const bool drawn = roll_is_drawn(settings);
    const std::vector<float> rolls = undrawn_rolls(settings);
    const uint64_t draws_per_strand = zel::draws_per_strand(settings);
    const size_t vertices_per_strand = size_t(settings.segments + 1) * size_t(settings.sides);
    // With 10 segments and 3 sides a strand has 33 vertices, so 2048 gives runs of 62 strands. A
    // strand larger than run_vertices would give 0, hence the minimum of 1.
    const size_t run = std::max<size_t>(1, run_vertices / vertices_per_strand);
    const size_t window = 4 * size_t(std::max(threads, 1));
    const int sides = settings.sides;
    const HairSettings &read_only = settings;
    const Random start = random;
    // One char per strand, not bool: vector<bool> packs its flags into shared words, and workers
    // writing neighbouring flags would race.
    std::vector<char> extruded(strands.size(), 0);
    size_t missing = strands.size();
    try {
        parallel_for_ordered(
            strands.size(), run, threads, window,
            [&](size_t begin, size_t end) {
                Random r = start;
                // Each run jumps from the same untouched start, so the result does not depend on
                // which thread takes it. With 2 draws per strand, the run beginning at strand 62
                // skips 124.
                r.skip(uint64_t(begin) * draws_per_strand);
                for (size_t j = begin; j < end; ++j) {
                    Strand &strand = *strands[j];
                    // The roll is taken before the diameter; swapping them would give each the
                    // other's random number.
                    const float roll = drawn ? draw_roll(r) : rolls[j];
                    const float diameter = strand_diameter(read_only, r);
                    extruded[j] = extrude_strand(strand, sides, diameter, roll);
                    strand.release_polyline();
                }
            },
            [&](size_t chunk) {
                // The last run may be short: 130 strands in runs of 62 end with chunk 2 covering
                // 124 to 129.
                const size_t end = std::min(strands.size(), (chunk + 1) * run);
                for (size_t j = chunk * run; j < end; ++j) {
                    if (!extruded[j]) {
                        missing = j;
                        // Throwing is the way out of the ordered loop. Strands before this one
                        // already have their items, and no later strand gets any.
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
        // If strand 5 is missing and each strand draws 2, the generator moves on by 12.
        random.skip(uint64_t(missing + 1) * draws_per_strand);
        return false;
    }
    random.skip(uint64_t(strands.size()) * draws_per_strand);
    return true;
}

bool build_tube_strands_in_blocks(HairSettings &settings, Random &random, int threads,
                                  ItemBlocks &blocks) {
    const bool drawn = roll_is_drawn(settings);
    const std::vector<float> rolls = undrawn_rolls(settings);
    const uint64_t draws = draws_per_strand(settings);
    const int sides = settings.sides;
    const size_t vertices_per_strand = size_t(settings.segments + 1) * size_t(sides);
    const HairSettings &read_only = settings;
    const Random start = random;
    const size_t made = blocks.add_tube_strands(
        settings.strand_list, threads, [&](size_t j, Strand &strand, HostPoint3 *positions) {
            Random r = start;
            // The jump is made per strand here because the writer is handed single indices: strand
            // 3 with 2 draws starts after 6.
            r.skip(uint64_t(j) * draws);
            const float roll = drawn ? draw_roll(r) : rolls[j];
            const float diameter = strand_diameter(read_only, r);
            // Each thread keeps its buffer from strand to strand and it only grows. Old contents
            // beyond this strand's vertices are never copied.
            thread_local std::vector<Vector3> tube;
            try {
                if (tube.size() < vertices_per_strand) tube.resize(vertices_per_strand);
            } catch (const std::bad_alloc &) {
                strand.release_polyline();
                return false;
            }
            const bool extruded = extrude_strand_into(strand, sides, diameter, roll, tube.data());
            strand.release_polyline();
            if (!extruded) return false;
            for (size_t i = 0; i < vertices_per_strand; ++i)
                positions[i] = {tube[i].x, tube[i].y, tube[i].z};
            return true;
        });

    // The generator past the draws of every strand taken, the missing one's included.
    const size_t count = settings.strand_list.count;
    random = start;
    // With 100 strands, a stop after 40 made skips 41 strands' draws; when all 100 are made, the
    // minimum keeps it at 100.
    random.skip(uint64_t(std::min(made + 1, count)) * draws);
    return made == count;
}

}  // namespace zel
