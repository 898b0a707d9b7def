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

constexpr size_t strands_per_chunk = 64;

}  // namespace

bool build_tube_strands_parallel(HairSettings &settings, HostObject *hair_object,
                                 HostVertex **handles, Random &random, int threads,
                                 size_t block_vertices) {
    const bool drawn = roll_is_drawn(settings);
    const uint64_t draws_per_strand =
        (drawn ? 1 : 0) + (settings.random_thickness > near_zero ? 1 : 0);
    const size_t vertices_per_strand = size_t(settings.segments + 1) * size_t(settings.sides);
    const size_t block_size = std::max<size_t>(1, block_vertices / vertices_per_strand);
    const int sides = settings.sides;
    const HairSettings &read_only = settings;

    std::vector<Strand *> block;
    std::vector<float> rolls;
    std::vector<char> extruded;
    block.reserve(block_size);
    float previous_angle = 0.0f;
    Strand *next = settings.strand_list.head;
    while (next != nullptr) {
        block.clear();
        for (; next != nullptr && block.size() < block_size; next = next->next)
            block.push_back(next);

        // The rolls that depend on the strand before, in list order.
        rolls.assign(block.size(), 0.0f);
        if (!drawn) {
            for (size_t j = 0; j < block.size(); ++j) {
                const Strand &s = *block[j];
                rolls[j] = base_angle(s.root_direction, s.points[0], s.points[1], previous_angle);
                previous_angle = rolls[j];
            }
        }

        // Rolls, diameters and rings.
        extruded.assign(block.size(), 0);
        const Random block_start = random;
        parallel_for(block.size(), strands_per_chunk, threads, [&](size_t begin, size_t end) {
            Random r = block_start;
            r.skip(uint64_t(begin) * draws_per_strand);
            for (size_t j = begin; j < end; ++j) {
                Strand &strand = *block[j];
                const float roll = drawn ? draw_roll(r) : rolls[j];
                const float diameter = strand_diameter(read_only, r);
                extruded[j] = extrude_strand(strand, sides, diameter, roll);
                strand.release_polyline();
            }
        });

        // Host vertices and quads in list order; a strand without its tube ends the loop where
        // the plain loop ends it, past that strand's draws.
        for (size_t j = 0; j < block.size(); ++j) {
            if (!extruded[j]) {
                random = block_start;
                random.skip(uint64_t(j + 1) * draws_per_strand);
                return false;
            }
            add_tube_items(settings, hair_object, handles, *block[j]);
        }
        random.skip(uint64_t(block.size()) * draws_per_strand);
    }
    return true;
}

}  // namespace zel
