// The duplicate search: has a grid hit already given a strand on a neighbouring surface?
#pragma once

#include "geometry/vector.h"
#include "strand/strand.h"
#include "zel_host.h"

#include <cmath>

namespace zel {

struct HairSettings;

// The pieces of the search, shared by the plain walk and the duplicate index.
// The surfaces that use any of the three corner vertices, from the host, in the host's order:
// vertex 1's list, then the new surfaces of vertex 2's and vertex 3's. Free with list_free.
HostList *neighbour_surfaces(HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3);
// Each coordinate of `root` within near_zero of `point`, compared in double precision. NaN and
// an infinity minus itself never compare within.
inline bool roots_match(const Vector3 &root, const Vector3 &point) {
    const auto within = [](float a, float b) { return std::fabs(double(a) - b) < near_zero; };
    return within(root.x, point.x) && within(root.y, point.y) && within(root.z, point.z);
}
// Whether `surface` is an item of `neighbours`.
bool lists_surface(const HostList *neighbours, const HostSurface *surface);

// The first strand of the settings' list whose root equals `point` (each coordinate within
// near_zero) and whose source surface uses one of the three corner vertices, or nullptr. The
// plain walk over every strand made so far: the reference that any faster search must match.
Strand *find_duplicate_strand(const HairSettings &settings, HostVertex *vertex1,
                              HostVertex *vertex2, HostVertex *vertex3, const Vector3 &point);

// The duplicate search of a scan: find() is find_duplicate_strand over the settings' list. A
// faster search derives from it, keeps its own state from added() and must answer exactly as
// find_duplicate_strand does.
class DuplicateSearch {
public:
    explicit DuplicateSearch(const HairSettings &settings) : settings_(settings) {}
    virtual ~DuplicateSearch() = default;
    DuplicateSearch(const DuplicateSearch &) = delete;
    DuplicateSearch &operator=(const DuplicateSearch &) = delete;

    virtual Strand *find(HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3,
                         const Vector3 &point) {
        return find_duplicate_strand(settings_, vertex1, vertex2, vertex3, point);
    }
    // Called for every strand appended to the run's list, in list order.
    virtual void added(Strand *) {}
    // Called once the scan is over and no more searches come: a chance to let go of memory
    // before the hair object is built.
    virtual void scan_done() {}

protected:
    const HairSettings &settings_;
};

}  // namespace zel
