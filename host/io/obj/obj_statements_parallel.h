// Equal to ObjParser::parse over a whole text (obj_statements.h): the text read in pieces on
// several threads and joined in order.
//
// Each piece, cut at a line start, is read on its own; what it cannot know (the group, material
// and smoothing current where it begins) it leaves open, and the join settles it in order,
// making materials in the order the serial reader first names them. A piece that cannot be read
// on its own (a line that does not read, an index counting back from the last element, a
// byte-order mark) makes the whole call return false having changed nothing: the caller then
// reads the text serially, which reports what it finds, so every message is the serial
// reader's.
#pragma once

#include "io/text/diagnostics.h"
#include "io/obj/obj_statements.h"
#include "io/text/parallel_plan.h"
#include "io/model/plain_model.h"

#include <string_view>

namespace zel::host::io {

// `data` and `model` must be as new. On success they hold what ObjParser would have given, and
// `diag` its warnings.
bool parse_obj_statements_parallel(std::string_view text, const ParallelPlan &plan, ObjData &data, PlainModel &model,
                                   Diagnostics &diag);

}  // namespace zel::host::io
