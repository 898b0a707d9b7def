// zel_manual: prints the manual page zel(1) (manual_page.h); the build writes zel.1 with it.
#include "cli/manual_page.h"

#include <iostream>

int main() {
    std::cout << zel::cli::manual_page(ZEL_VERSION);
    return std::cout.good() ? 0 : 1;
}
