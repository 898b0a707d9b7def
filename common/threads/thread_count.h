// How many threads a run uses: the cores the process may run on (its CPU affinity), unless
// ZEL_THREADS=N in the environment says otherwise. `zel --threads N` sets ZEL_THREADS before the
// plug-in is loaded, so the host and the plug-in agree. One thread is the serial path.
#pragma once

namespace zel {

// The most threads a run uses, whatever is asked for.
inline constexpr int max_threads = 1024;

// The number of cores in the calling thread's CPU affinity mask (the process's unless the thread
// changed its own); at least 1, at most max_threads.
int affinity_core_count();

// ZEL_THREADS text as a thread count: one or more decimal digits and nothing else, with a value
// of 1 or more (values above max_threads give max_threads). Returns 0 for any other text
// (none, empty, signs, spaces, zero, trailing characters), which means "not set".
int parse_thread_count(const char *text);

// The thread count of a run: ZEL_THREADS when it parses, else affinity_core_count(). Reads the
// environment, so call it on the main thread (once per run), not from workers.
int run_thread_count();

}  // namespace zel
