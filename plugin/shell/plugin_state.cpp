// The plug-in's globals live here and nowhere else.
#include "shell/plugin_state.h"

namespace zel {

bool init_pending = true;
HostObject *preview_object = nullptr;
bool save_settings = false;
HitCache preview_hits;
RootTable preview_roots;
DuplicateIndexMemory preview_index;

}  // namespace zel
