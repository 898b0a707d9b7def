// The tube loop of the output stage, and its steps, so that a faster equal of the loop takes them
// as the loop does.
#pragma once

#include "strand/random.h"
#include "strand/strand.h"
#include "zel_host.h"

namespace zel {

struct HairSettings;

// The tube loop: per strand its roll, diameter, extrusion, vertices and quads. `handles` holds
// (segments + 1) x sides entries. False when a strand's tube could not be allocated.
bool build_tube_strands(HairSettings &settings, HostObject *hair_object, HostVertex **handles,
                        Random &random);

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

}  // namespace zel
