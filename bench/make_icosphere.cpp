// make_icosphere [LEVELS [RADIUS]] > sphere.ac: the icosphere as an .ac model on standard output.
#include "icosphere.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    const int levels = argc > 1 ? std::atoi(argv[1]) : 5;
    const double radius = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (levels < 0 || levels > 9 || !(radius > 0)) {
        std::fprintf(stderr, "usage: make_icosphere [LEVELS 0..9 [RADIUS > 0]]\n");
        return 2;
    }
    const std::string text = zel::bench::icosphere_ac_text(zel::bench::make_icosphere(levels, radius));
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
