// The run behind kzel_go, once the argument count is known to be enough.
#pragma once

namespace zel {

// argv holds the command name and at least nineteen texts. Reads, converts and validates the
// settings, runs the generator and looks after the preview object and the settings block.
void run_generate_command(char *const argv[]);

}  // namespace zel
