// The harness's work bound for one generate run.
#include "generate_budget.h"

#include "shell/arguments.h"

#include <algorithm>
#include <cmath>

namespace zel::fuzz {

bool generate_work_fits(char *const argv[], const ScanScene &scene, const GenerateBudget &budget) {
    // Rays per triangle: the grid spacing is 1 / sqrt(density), never below 5e-05, and the
    // snapped bounds add at most three rows and three columns. An unreadable or non-finite
    // density is taken at the finest spacing.
    float density = 0;
    double spacing = 5e-05;
    if (read_number(argv[1], density) && std::isfinite(density) && density > 0)
        spacing = std::max(spacing, 1.0 / std::sqrt(double(density)));
    const double side = scene.extent / spacing + 3.0;
    const double rays = side * side * double(scene.triangles);

    // Strands: at most one per ray, and at most one past the strand limit.
    int32_t limit = 0;
    double strands = rays;
    if (read_integer(argv[14], limit)) strands = std::min(strands, std::fabs(double(limit)) + 1.0);

    // Vertices of the hair object, and the duplicate walk's strand pairs. Validation refuses
    // fewer than one segment or side, and more than 65535 vertices per strand, before the scan.
    const double segments = double(read_leading_integer(argv[3]));
    const double sides = double(read_leading_integer(argv[8]));
    if (segments < 1 || sides < 1 || (segments + 1.0) * sides > 65535.0) return true;
    const double vertices = strands * (segments + 1.0) * (sides == 1 ? 1.0 : sides);
    const double pairs = flag_is_on(argv[19]) ? strands * strands : 0.0;
    return vertices <= double(budget.strand_vertices) && pairs <= double(budget.duplicate_checks);
}

}  // namespace zel::fuzz
