// Wavefront OBJ read from memory into a plain model.
#pragma once

#include "io/text/diagnostics.h"
#include "io/model/model_folder.h"
#include "io/text/parallel_plan.h"
#include "io/model/plain_model.h"

#include <string_view>

namespace zel::host::io {

// Reads `v`, `vt`, `vn`, `f`, `l`, `o`, `g`, `s`, `usemtl` and `mtllib`. Materials come from
// `usemtl` names; the material libraries that `mtllib` names are read from `folder` (see
// mtl_reader.h) and give them their colours, shininess and transparency, and an object the
// texture (map_Kd) of the first textured material its surfaces use. A library that cannot be
// read, and a material that no library has, keep default colours with a warning; with no
// folder (a text in memory) no library is read. Each `o` or `g` starts an object; geometry
// before the first one goes to an object named "default". Every object gets its own vertex
// list: a vertex belongs to the object it was declared in, and an object that uses a vertex of
// another gets a copy. `f` becomes a polygon, `l` an open line. Indices are checked here
// (0, before the first element, or past the last one are errors). As in .ac files, NaN and
// infinite numbers are refused.
//
// A large text is read in pieces on the run's threads (or as `plan` says), with the same model,
// warnings and errors for every thread count (obj_statements_parallel.h).
bool parse_obj(std::string_view text, PlainModel &model, Diagnostics &diag, ModelFolder *folder = nullptr);
bool parse_obj(std::string_view text, PlainModel &model, Diagnostics &diag, ModelFolder *folder,
               const ParallelPlan &plan);

}  // namespace zel::host::io
