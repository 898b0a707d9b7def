// A block of new items for an object, as the plug-in hands them over in one call of the host
// interface's block extension (object_add_block_head): vertices by position, then surfaces of
// one corner count and type whose corners name the block's vertices by index.
#pragma once

#include "zel_host.h"

#include <cstddef>
#include <cstdint>

namespace zel::host {

struct ItemBlock {
    const HostPoint3 *positions = nullptr;
    size_t vertices = 0;
    const HostBlockCorner *corners = nullptr;  // surfaces * corners_per_surface
    size_t surfaces = 0;
    uint32_t corners_per_surface = 0;
    uint32_t flags = 0;        // the surfaces' type (and nothing else)
    uint16_t line_mark = 0;
    uint32_t material = 0;     // the scene's index
};

// Whether every one of the `count` corners names one of the block's `vertices`, checked on up to
// `threads` threads.
bool block_corners_valid(const HostBlockCorner *corners, uint64_t count, uint32_t vertices, int threads);

}  // namespace zel::host
