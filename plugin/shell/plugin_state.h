// The plug-in's globals: one of each per process, alive from load to unload.
#pragma once

#include "generate_fast/duplicate_search_indexed.h"
#include "generate_fast/hit_cache.h"
#include "generate_fast/root_table.h"
#include "zel_host.h"

namespace zel {

extern bool init_pending;            // true until AC3DPluginInit has done its work
extern HostObject *preview_object;   // the last realtime preview's object, or none
extern bool save_settings;           // a final apply writes the settings block
extern HitCache preview_hits;        // grid hits from one realtime preview run to the next
extern RootTable preview_roots;      // the duplicate table's memory, likewise
extern DuplicateIndexMemory preview_index;  // and the one-thread duplicate index's

// What realtime previews keep from one run to the next, given back when they end.
inline void release_preview_memory() {
    preview_hits.clear();
    preview_roots.release();
    preview_index.release();
}

}  // namespace zel
