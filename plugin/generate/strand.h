// One hair: where it was found, its polyline and, for tubes, its tube vertices.
#pragma once

#include "geometry/vector.h"
#include "zel_host.h"

#include <cstdint>

namespace zel {

struct Strand {
    uint16_t segment_count = 0;      // points and directions hold segment_count + 1 entries
    uint16_t tube_vertex_count = 0;  // entries of tube_vertices; 0 until extruded
    Strand *next = nullptr;
    Vector3 root;                    // the grid hit, before placement jitter and root depth
    HostSurface *source_surface = nullptr;  // borrowed from the host
    Vector3 root_direction;
    Vector3 *points = nullptr;
    Vector3 *directions = nullptr;
    Vector3 *tube_vertices = nullptr;
    int32_t verbosity = 0;

    explicit Strand(uint16_t segments);  // allocates points and directions, contents unset
    ~Strand();
    Strand(const Strand &) = delete;
    Strand &operator=(const Strand &) = delete;

    bool valid() const { return points != nullptr && directions != nullptr; }  // allocation worked
    void release_polyline();
    void release_tube();
};

// The run's strands in creation order. Owns them.
struct StrandList {
    Strand *head = nullptr;
    Strand *tail = nullptr;

    void append(Strand *strand);
    void free_all();  // destroys and frees every strand, head first
};

}  // namespace zel
