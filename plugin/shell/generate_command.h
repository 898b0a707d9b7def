// The run behind kzel_go, once its texts have been read into a record.
#pragma once

#include "shell/arguments.h"

namespace zel {

struct HairSettings;

// Steps after the reading: drops the previous preview, converts and validates the settings,
// runs the generator, looks after the preview state and the settings block (composed from the
// texts of argv), and asks for a redraw.
void run_generate_command(HairSettings &settings, const RunKind &kind, char *const argv[]);

}  // namespace zel
