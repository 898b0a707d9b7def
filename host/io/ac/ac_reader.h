// The AC3D text format (.ac) read from memory into a plain model.
#pragma once

#include "io/text/diagnostics.h"
#include "io/text/parallel_plan.h"
#include "io/model/plain_model.h"

#include <string_view>

namespace zel::host::io {

// Reads the whole text into `model`. Returns false with the error in `diag` when the text
// cannot be read; every quirk that can be read is read, with a warning in `diag` where data is
// left out. Index ranges are checked afterwards by validate_model.
//
// NaN and infinite numbers are refused with the line they are on, not warned about: a NaN
// position would reach the triangulation, the normals and the strand growth, and no surface
// could be drawn or grown from. Numbers too large for a float are refused the same way.
//
// The grammar is ac_parser.h's. Large vertex and surface blocks are read on the run's threads
// (or as `plan` says) by ac_blocks_parallel.h, with the same model, warnings and errors for every
// thread count.
bool parse_ac(std::string_view text, PlainModel &model, Diagnostics &diag);
bool parse_ac(std::string_view text, PlainModel &model, Diagnostics &diag, const ParallelPlan &plan);

}  // namespace zel::host::io
