// Must equal the host calls of build_line_strands (mesh/hair_object.h) and add_tube_items
// (mesh/tube_mesh.h): the same scene, item for item, made through the host's block extension
// (object_add_block_head in zel_host.h) many strands at a time instead of one call per item.
// The strands' vertices and corners are gathered in order and handed over when a block is
// full; a block the host refuses is made with the one-by-one calls after all.
#pragma once

#include "settings/hair_settings.h"
#include "strand/strand.h"
#include "zel_host.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

// Whether this run makes the hair object's items in blocks: the host has the extension (the
// modeller has not), and ZEL_PLAIN_CALLS, set to anything but 0, does not ask for the
// one-by-one calls, which tests compare with the blocks.
bool host_item_blocks_available();

class ItemBlocks {
public:
    // About how many vertices a block holds; a strand is never split between blocks.
    static constexpr size_t default_block_vertices = size_t(1) << 20;

    // Blocks of the items of line strands (sides 1) or of tubes for `settings`.
    ItemBlocks(const HairSettings &settings, HostObject *hair_object,
               size_t block_vertices = default_block_vertices);
    ~ItemBlocks() = default;
    ItemBlocks(const ItemBlocks &) = delete;
    ItemBlocks &operator=(const ItemBlocks &) = delete;

    // A line strand: its points root to tip, and one line surface through them at (0, 0).
    void add_line_strand(const Strand &strand);
    // A strand's tube: its ring vertices ring by ring, then its quads; its tube vertices go.
    void add_tube_strand(Strand &strand);
    // Hands the items gathered so far to the host.
    void flush();

private:
    void make_one_by_one();
    void make_room(size_t vertices);

    HostObject *hair_object_;
    const int segments_, sides_;
    const uint32_t corners_per_surface_;
    const int surface_type_, line_mark_;
    const size_t block_vertices_;
    std::vector<HostPoint3> positions_;
    std::vector<HostBlockCorner> corners_;
    std::vector<HostVertex *> handles_;  // for a block the host refused
};

// build_line_strands with its items in blocks.
void build_line_strands_in_blocks(const HairSettings &settings, HostObject *hair_object,
                                  size_t block_vertices = ItemBlocks::default_block_vertices);

}  // namespace zel
