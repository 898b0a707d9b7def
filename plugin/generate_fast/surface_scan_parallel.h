// Must equal scan_surfaces (generate/surface_scan.h): the same strands in the same order, from the
// same draws, with the run's generator left where the plain scan leaves it, on up to `threads`
// threads.
//
// The scan in stages. The main thread reads the triangles of a block of surfaces from the host
// (shading, triangulation, corners) as values. Worker threads lay each triangle's grid and find
// its grid hits (the windowed walk, in bands of rows for large triangles), which depend on
// nothing random. The hits, numbered in creation order, are filed by root cell and each one's
// candidate duplicates found (root_table.h), also on workers. The main thread then
// takes the hits in creation order: the duplicate decision (with the host's neighbour lists),
// the strand counter and its limit, and the memory of each strand. Last, workers place and grow
// the accepted strands, each run of them from the generator jumped ahead to its first draw
// (root_draws.h). Hits are found and taken a wave at a time, so that a run that passes its limit
// finds few hits beyond it and holds few at once.
//
// The host calls of the scan only read a scene that nothing changes while it runs, so reading a
// block's triangles before the duplicate searches of the block before cannot be told apart from
// the plain scan's order. Worker threads call no host function.
#pragma once

#include "generate/surface_scan.h"

#include <cstddef>
#include <cstdint>

namespace zel {

class HitCache;
class RootTable;

// How much work the stages take at a time; the defaults serve, tests make them small so that
// bands, waves and blocks begin and end everywhere. Nothing that the scan makes depends on them.
struct ParallelScanSizes {
    size_t block_triangles = 32768;  // triangles read from the host at a time (or one surface's)
    uint64_t wave_rays = uint64_t(1) << 21;  // rays (or cached hits) whose hits are taken at once
    uint64_t chunk_rays = 16384;     // rays per piece of work; larger grids go in bands of rows
    size_t strands_per_chunk = 256;  // strands grown per piece of work
};

// With `hits`, as scan_surfaces_windowed: a triangle that the cache's last run met with the same
// values takes its grid hits from there, and the hits of this run are kept for the next. Runs
// the windowed scan itself where trace lines are asked for (verbosity), so that they come in the
// walk's order; and from the start again, with the windowed scan, when memory for the stages'
// working arrays runs out.
// With `roots`, the duplicate table is that one, emptied first and kept afterwards with its
// memory, for the next run (realtime previews).
ScanOutcome scan_surfaces_parallel(HairSettings &settings, HostList *surfaces, Random &random,
                                   int threads, HitCache *hits = nullptr,
                                   const ParallelScanSizes &sizes = {},
                                   RootTable *roots = nullptr);

}  // namespace zel
