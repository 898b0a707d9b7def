// Must equal the host calls of build_line_strands (mesh/hair_object.h) and add_tube_items
// (mesh/tube_mesh.h): the same scene, item for item, made through the host's block extension
// (object_add_block_head in zel_host.h) many strands at a time instead of one call per item.
// The strands' vertices and corners are gathered in order and handed over when a block is
// full; a block that the host refuses is made with the one-by-one calls after all, strand by
// strand (vertices and surfaces are different items: their calls may interleave).
#pragma once

#include "settings/hair_settings.h"
#include "strand/strand.h"
#include "zel_host.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zel {

// Whether this run makes the hair object's items in blocks: the host has the extension (the
// modeller has not), and ZEL_PLAIN_CALLS, set to anything but 0, does not ask for the
// one-by-one calls, which tests compare with the blocks.
bool host_item_blocks_available();

// The host's block call (object_add_block_head), or a stand-in for tests.
using BlockCall = int (*)(HostObject *, const HostPoint3 *, uint32_t, const HostBlockCorner *,
                          uint32_t, uint32_t, int, int);

class ItemBlocks {
public:
    // About how many vertices a block holds; a strand is never split between blocks.
    static constexpr size_t default_block_vertices = size_t(1) << 20;

    // Blocks of the items of the settings' strands, lines (sides 1) or tubes, no larger than
    // all of them need. `handles` is the output stage's array of one strand's vertex handles,
    // for a block the host refuses.
    ItemBlocks(const HairSettings &settings, HostObject *hair_object, HostVertex **handles,
               size_t block_vertices = default_block_vertices,
               BlockCall block_call = object_add_block_head);
    ~ItemBlocks();
    ItemBlocks(const ItemBlocks &) = delete;
    ItemBlocks &operator=(const ItemBlocks &) = delete;

    // False when memory for the blocks could not be had: the hair object cannot be completed.
    bool ready() const { return positions_ != nullptr && corners_ != nullptr; }

    // A line strand: its points root to tip, and one line surface through them at (0, 0).
    void add_line_strand(const Strand &strand);
    // add_line_strand for every strand of `list`, in order, each block filled on up to
    // `threads` threads (each strand's items have a place in the block fixed by its place in
    // the list). Hands every block to the host.
    void add_line_strands(const StrandList &list, int threads);
    // A strand's tube: its ring vertices ring by ring, then its quads; its tube vertices go.
    void add_tube_strand(Strand &strand);
    // Writes the ring vertices of the list's strand number `index` at `positions`; false when
    // it cannot, which ends the tubes there.
    using TubeWriter = std::function<bool(size_t index, Strand &strand, HostPoint3 *positions)>;
    // add_tube_strand for every strand of `list` (which must be marked), in order, but with each
    // block's ring vertices written in place by `write` and its quads, on up to `threads`
    // threads. Hands every block to the host; returns how many strands' items were made: all of
    // them, or those before the first that `write` failed on.
    size_t add_tube_strands(StrandList &list, int threads, const TubeWriter &write);
    // Hands the items gathered so far to the host.
    void flush();

private:
    void make_one_by_one();
    void fill_line_block(const StrandList &list, size_t first, size_t count, int threads);
    size_t fill_tube_block(StrandList &list, size_t first, size_t count, int threads,
                           const TubeWriter &write);
    void write_tube_corners(size_t place);
    void make_room();
    bool corners_needed();  // whether the next strand's place lacks its corners

    HostObject *hair_object_;
    HostVertex **handles_;
    BlockCall block_call_;
    const int segments_, sides_;
    const uint32_t vertices_per_strand_, corners_per_strand_, corners_per_surface_;
    const int surface_type_, line_mark_;
    size_t strands_per_block_ = 1;
    HostPoint3 *positions_ = nullptr;  // strands_per_block_ strands' worth each
    HostBlockCorner *corners_ = nullptr;
    size_t strands_ = 0;  // in the block so far
    size_t strands_with_corners_ = 0;  // places whose corners an earlier strand wrote
};

// build_line_strands with its items in blocks filled on up to `threads` threads; false, having
// made nothing, when memory for the blocks could not be had.
bool build_line_strands_in_blocks(const HairSettings &settings, HostObject *hair_object,
                                  HostVertex **handles, int threads,
                                  size_t block_vertices = ItemBlocks::default_block_vertices);

}  // namespace zel
