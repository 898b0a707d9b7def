// Checks of a plain model that need the whole file: every index must point at something.
#pragma once

#include "io/text/diagnostics.h"
#include "io/model/plain_model.h"

namespace zel::host::io {

// False, with a located error in `diag`, when a surface names a vertex or a material that the
// file does not have. An index out of range is an error, never a warning: the surface would
// have to be guessed at.
bool validate_model(const PlainModel &model, Diagnostics &diag);

// A file without materials whose surfaces all use material 0 (a missing `mat` means 0) gets
// one default material, so that its surfaces have something to point at.
void add_default_material_if_needed(PlainModel &model);

}  // namespace zel::host::io
