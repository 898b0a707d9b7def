// The indexed duplicate search.
#include "generate_fast/duplicate_search_indexed.h"

#include "memory/big_blocks.h"
#include "settings/hair_settings.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace zel {

struct DuplicateSearchIndexed::Entry {
    Vector3 root;   // a copy, so that a search reads no strand but the answer
    uint32_t next;  // the older entry of the same cell, plus one; 0 ends the chain
    const HostSurface *surface;
    Strand *strand;
};

namespace {

constexpr size_t entry_size = 32;  // checked below, where the entry is visible
constexpr uint32_t chunk_size = uint32_t(big_block_size / entry_size);
constexpr uint32_t chunk_bits = std::countr_zero(chunk_size);
constexpr uint32_t most_entries = 0xFFFFFFFEu;  // entry numbers plus one fit 32 bits

// What kept memory holds on to: the entries and cells of a few hundred thousand roots, far more
// than a realtime preview makes, and pages that zero in well under a millisecond.
constexpr size_t kept_entry_blocks = 4;
constexpr size_t kept_cell_blocks = 4;

}  // namespace

void DuplicateIndexMemory::release() {
    cells_.clear();
    for (void *block : entry_blocks_) give_back_big_blocks(block, big_block_size);
    std::vector<void *>().swap(entry_blocks_);
}

DuplicateSearchIndexed::DuplicateSearchIndexed(const HairSettings &settings,
                                               DuplicateIndexMemory *kept)
    : DuplicateSearch(settings), cells_of_roots_(settings.strands_per_unit), kept_(kept),
      cells_(kept != nullptr ? kept->cells_ : own_cells_) {
    if (kept == nullptr) return;
    // Entries are written whole as they are filed: kept blocks need no zeroing.
    chunks_.reserve(kept->entry_blocks_.size());
    for (void *block : kept->entry_blocks_) chunks_.push_back(static_cast<Entry *>(block));
    kept->entry_blocks_.clear();
}

DuplicateSearchIndexed::~DuplicateSearchIndexed() { give_up(); }

DuplicateSearchIndexed::Entry &DuplicateSearchIndexed::entry(uint32_t index) {
    static_assert(sizeof(Entry) == entry_size, "entries fill a block exactly");
    return chunks_[index >> chunk_bits][index & (chunk_size - 1)];
}

Strand *DuplicateSearchIndexed::find(HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3,
                                     const Vector3 &point) {
    if (exhausted_) return find_duplicate_strand(settings_, vertex1, vertex2, vertex3, point);

    // A coordinate that is not a number or infinite compares within nothing: no duplicate.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return nullptr;
    CellMap::Cell own;
    int64_t x0, x1, y0, y1, z0, z1;
    if (!cells_of_roots_.search_range(point.x, own.x, x0, x1) ||
        !cells_of_roots_.search_range(point.y, own.y, y0, y1) ||
        !cells_of_roots_.search_range(point.z, own.z, z0, z1))
        return find_duplicate_strand(settings_, vertex1, vertex2, vertex3, point);
    // The scan files the point itself next when it is no duplicate: its cell is known then.
    last_point_ = point;
    last_cell_ = own;
    last_known_ = true;

    // The neighbour list only decides between roots that match, and most points have none
    // near them: ask the host for it the first time a matching root needs it. The answer is
    // the walk's; only the number of host queries differs.
    HostList *neighbours = nullptr;
    bool neighbours_known = false;
    auto is_neighbour = [&](const HostSurface *surface) {
        if (!neighbours_known) {
            neighbours = neighbour_surfaces(vertex1, vertex2, vertex3);
            neighbours_known = true;
        }
        return lists_surface(neighbours, surface);
    };
    uint32_t oldest = 0;  // plus one; 0 while none is found
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) {
            for (int64_t z = z0; z <= z1; ++z) {
                const uint32_t *head = cells_.find({x, y, z});
                if (head == nullptr) continue;
                for (uint32_t n = *head; n != 0;) {
                    const Entry &e = entry(n - 1);
                    if ((oldest == 0 || n < oldest) && roots_match(e.root, point) &&
                        is_neighbour(e.surface))
                        oldest = n;
                    n = e.next;
                }
            }
        }
    }
    if (neighbours_known) list_free(&neighbours);
    return oldest != 0 ? entry(oldest - 1).strand : nullptr;
}

void DuplicateSearchIndexed::added(Strand *strand) {
    if (exhausted_ || strand == nullptr) return;
    if (entry_count_ >= most_entries || !file(strand)) give_up();
}

bool DuplicateSearchIndexed::file(Strand *strand) {
    try {
        if ((entry_count_ >> chunk_bits) == chunks_.size()) {
            chunks_.reserve(chunks_.size() + 1);
            void *block = take_big_blocks(big_block_size);
            if (block == nullptr) return false;
            chunks_.push_back(static_cast<Entry *>(block));
        }
        Entry &e = entry(entry_count_);
        e = {strand->root, 0, strand->source_surface, strand};
        ++entry_count_;

        // A root without a cell can only be the duplicate of a point that has none either, and
        // those are answered by the walk. Not a number or infinite: never anyone's duplicate.
        CellMap::Cell cell;
        if (last_known_ && std::memcmp(&last_point_, &strand->root, sizeof(Vector3)) == 0) {
            cell = last_cell_;
        } else {
            RootCell root_cell;
            if (!cells_of_roots_.cell_of(strand->root, root_cell)) return true;
            cell = {root_cell.x, root_cell.y, root_cell.z};
        }
        uint32_t *head = cells_.insert(cell);
        e.next = *head;
        *head = entry_count_;
        ++filed_;
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// Out of memory or of entry numbers, or the scan is done: the walk answers from now on, and
// the index lets go.
void DuplicateSearchIndexed::give_up() {
    if (exhausted_) return;  // nothing is filed once it has let go
    exhausted_ = true;
    if (kept_ != nullptr) {
        if (chunks_.size() > kept_entry_blocks) {
            for (size_t c = kept_entry_blocks; c < chunks_.size(); ++c)
                give_back_big_blocks(chunks_[c], big_block_size);
            chunks_.resize(kept_entry_blocks);
        }
        try {
            kept_->entry_blocks_.insert(kept_->entry_blocks_.end(), chunks_.begin(), chunks_.end());
        } catch (const std::bad_alloc &) {
            for (Entry *chunk : chunks_) give_back_big_blocks(chunk, big_block_size);
        }
        std::vector<Entry *>().swap(chunks_);
        cells_.empty_keeping(kept_cell_blocks);
    } else {
        for (Entry *chunk : chunks_) give_back_big_blocks(chunk, big_block_size);
        std::vector<Entry *>().swap(chunks_);
        cells_.clear();
    }
    last_known_ = false;
    filed_ = 0;
    entry_count_ = 0;
}

}  // namespace zel
