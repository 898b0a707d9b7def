// Wavefront OBJ read from memory into a plain model.
#pragma once

#include "io/diagnostics.h"
#include "io/plain_model.h"

#include <string_view>

namespace zel::host::io {

// Reads `v`, `vt`, `vn`, `f`, `l`, `o`, `g`, `s` and `usemtl` (`mtllib` is ignored: materials
// come from `usemtl` names with default colours). Each `o` or `g` starts an object; geometry
// before the first one goes to an object named "default". Every object gets its own vertex
// list: a vertex belongs to the object it was declared in, and an object that uses a vertex of
// another gets a copy. `f` becomes a polygon, `l` an open line. Indices are checked here
// (0, before the first element, or past the last one are errors). As in .ac files, NaN and
// infinite numbers are refused.
bool parse_obj(std::string_view text, PlainModel &model, Diagnostics &diag);

}  // namespace zel::host::io
