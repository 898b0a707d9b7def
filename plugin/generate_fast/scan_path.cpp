// The choice between the plain and the fast scan and duplicate search.
#include "generate_fast/scan_path.h"

#include "generate_fast/surface_scan_windowed.h"

#include <cstdlib>
#include <cstring>

namespace zel {

namespace {

// Unset, empty and exactly "0" count as off; the whole string is compared, so "00" or "false"
// switches on.
bool switched_on(const char *variable) {
    const char *value = std::getenv(variable);
    // The null test comes first because strcmp needs a real string.
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace

// Reads the environment anew at each call; nothing is kept between calls.
ScanPath scan_path_from_environment() {
    return switched_on("ZEL_PLAIN_SCAN") ? ScanPath::plain : ScanPath::windowed;
}

bool plain_duplicates_from_environment() { return switched_on("ZEL_PLAIN_DUPLICATES"); }

ScanOutcome scan_surfaces_on_path(ScanPath path, HairSettings &settings, HostList *surfaces,
                                  Random &random, DuplicateSearch &duplicates, HitCache *hits) {
    // This path leaves `hits` untouched, so it may be null here.
    if (path == ScanPath::plain) return scan_surfaces(settings, surfaces, random, duplicates);
    return scan_surfaces_windowed(settings, surfaces, random, duplicates, hits);
}

}  // namespace zel
