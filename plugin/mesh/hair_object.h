// The output stage: one new host object from the run's strand list.
#pragma once

#include "mesh/tube_mesh.h"
#include "strand/random.h"
#include "zel_host.h"

#include <functional>

namespace zel {

struct HairSettings;

// The line loop: one line surface per strand, corners root to tip. `handles` holds segments + 1
// entries. Always complete (true).
bool build_line_strands(const HairSettings &settings, HostObject *hair_object,
                        HostVertex **handles);

// The loops that an output stage runs: build_line_strands and build_tube_strands, or faster
// equals of them.
// Each returns false when memory ran out and the object cannot be completed.
using LineLoop = std::function<bool(const HairSettings &, HostObject *, HostVertex **)>;
using TubeLoop = std::function<bool(HairSettings &, HostObject *, HostVertex **, Random &)>;

// Builds line strands (sides 1) or tubes (any other sides) from settings.strand_list into one new
// object, computes its normals, inserts it into the scene (as the undo step "zel" when
// `undoable`, else under the world without undo), frees *surfaces and returns the object. Tubes
// draw their roll and diameter from `random`, in `tube_loop`; lines are made by `line_loop`. Returns nullptr, with a message,
// only when memory for the working arrays or a strand's tube cannot be had; no object is left in
// the scene then, and *surfaces is freed as well.
HostObject *build_hair_object(HairSettings &settings, bool undoable, HostList **surfaces,
                              Random &random, const TubeLoop &tube_loop = build_tube_strands,
                              const LineLoop &line_loop = build_line_strands);

// The name of the undo step of a final apply.
inline constexpr const char *hair_undo_name = "zel";

}  // namespace zel
