// The plug-in's globals: one of each per process, alive from load to unload.
#pragma once

#include "generate_fast/hit_cache.h"
#include "zel_host.h"

namespace zel {

extern bool init_pending;            // true until AC3DPluginInit has done its work
extern HostObject *preview_object;   // the last realtime preview's object, or none
extern bool save_settings;           // a final apply writes the settings block
extern HitCache preview_hits;        // grid hits from one realtime preview run to the next

}  // namespace zel
