// The harness's bound on the work of one generate run, so that one fuzz input runs in well under
// a second. The product has no such bound (the strand limit is the only one it knows); the
// harness reads the texts with the plug-in's own reading rules and skips an input whose run could
// ask for more than the budget.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::fuzz {

struct GenerateBudget {
    uint64_t strand_vertices = 50000;     // strands x (segments + 1) x sides
    uint64_t duplicate_checks = 4000000;  // strands x strands when duplicates are removed
};

// The scene the run scans: how many triangles, and the largest extent of one along a grid axis.
struct ScanScene {
    size_t triangles = 0;
    double extent = 0;
};

// True when the nineteen texts argv[1..19] cannot make the run exceed the budget on the scene.
// Texts that the command refuses to read count as cheap: the run stops before the scan.
bool generate_work_fits(char *const argv[], const ScanScene &scene, const GenerateBudget &budget);

}  // namespace zel::fuzz
