// The tube loop of the output stage, and its steps, so that a faster equal of the loop takes them
// as the loop does.
#pragma once

#include "geometry/vector.h"
#include "strand/random.h"
#include "strand/strand.h"
#include "zel_host.h"

#include <functional>

namespace zel {

struct HairSettings;

// The tube loop: per strand its roll, diameter, extrusion, vertices and quads. `handles` holds
// (segments + 1) x sides entries. False when a strand's tube could not be allocated.
bool build_tube_strands(HairSettings &settings, HostObject *hair_object, HostVertex **handles,
                        Random &random);

// What becomes of a strand's tube once it is extruded: add_tube_items, or a faster equal of it
// (mesh_fast/item_blocks.h).
using TubeItems = std::function<void(Strand &)>;

// The tube loop with the strands' items made by `tube_items` (build_tube_strands makes them with
// add_tube_items).
bool build_tube_strands_into(HairSettings &settings, Random &random, const TubeItems &tube_items);

// Whether a strand's roll is drawn: when rotate_strands is set or sides is not 2. A two-sided
// strand without rotation takes base_angle from its first segment and the previous strand's
// roll instead, which draws nothing.
bool roll_is_drawn(const HairSettings &settings);
// A drawn roll: r = rand() % 360 as radians.
float draw_roll(Random &random);
// The strand's tube diameter: the thickness with its jitter (drawn when random_thickness is
// above near_zero), never below 0.001.
float strand_diameter(const HairSettings &settings, Random &random);
// The extruded strand's host vertices, ring by ring, into `handles` and the object; then its tube
// vertices go, and its quads are made.
void add_tube_items(const HairSettings &settings, HostObject *hair_object, HostVertex **handles,
                    Strand &strand);

// A quad of a tube: its corners by the index of their vertex among the strand's ring vertices
// (ring by ring, side by side), in corner order next ring side i, next ring side i + 1, this
// ring side i + 1, this ring side i, with texture coordinates (0, v_next), (1, v_next),
// (1, v_this), (0, v_this).
struct TubeQuad {
    int next_i, next_i1, this_i1, this_i;
    float v_this, v_next;
};

// The quads of a tube of `segments` segments and `sides` sides in the order they are made: per
// segment the quads between its rings, then the closing quad for three sides or more.
template <typename OnQuad> void for_each_tube_quad(int segments, int sides, OnQuad &&on_quad) {
    const float v_step = store(1.0 / segments);
    const int S = sides;
    for (int c = 0; c < segments; ++c) {
        const float v_this = store(double(c) * v_step);
        const float v_next = store(double(c) * v_step + v_step);
        for (int i = 0; i <= S - 2; ++i)
            on_quad(TubeQuad{(c + 1) * S + i, (c + 1) * S + i + 1, c * S + i + 1, c * S + i,
                             v_this, v_next});
        if (S > 2)
            on_quad(TubeQuad{(c + 1) * S + S - 1, (c + 1) * S, c * S, c * S + S - 1, v_this,
                             v_next});
    }
}

}  // namespace zel
