// The duplicate index.
#include "generate/duplicate_index.h"

#include "settings/hair_settings.h"

#include <cmath>
#include <new>

namespace zel {

struct DuplicateIndex::Entry {
    Vector3 root;           // a copy, so that a search reads no strand but the answer
    uint32_t next;          // the older entry of the same cell, plus one; 0 ends the chain
    const HostSurface *surface;
    Strand *strand;
};

struct DuplicateIndex::Slot {
    uint32_t head;  // the newest entry of the cell, plus one; 0 is a free slot
    uint32_t hash;  // the cell's hash: places the slot when the table grows, without reading
                    // the entry, and skips most foreign cells unread
};

namespace {

constexpr uint32_t chunk_bits = 16;
constexpr uint32_t chunk_size = uint32_t(1) << chunk_bits;
constexpr uint32_t most_entries = 0xFFFFFFFEu;  // entry numbers plus one fit 32 bits
constexpr size_t first_slot_count = size_t(1) << 16;
constexpr size_t most_slots = size_t(1) << 32;  // slot numbers come from 32-bit hashes
constexpr double inverse_width = 1.0 / DuplicateIndex::cell_width;

// The cell number of one coordinate. Monotone in `value`: multiplying by a positive constant
// and rounding never reverses an order, nor does floor.
int64_t cell_number(double value) { return int64_t(std::floor(value * inverse_width)); }

bool indexable(double value) {
    return value >= -DuplicateIndex::indexable_limit && value <= DuplicateIndex::indexable_limit;
}

uint32_t hash_cell(int64_t x, int64_t y, int64_t z) {
    uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15u ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Fu ^
                 uint64_t(z) * 0x165667B19E3779F9u;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93u;
    h ^= h >> 32;
    return uint32_t(h);
}

// The cells a search must look at on one axis. A root that the walk takes for a duplicate
// lies within near_zero of the point, give or take the rounding of one double subtraction;
// the box reaches a margin past that, larger than any rounding of the point or of the box.
struct CellRange {
    int64_t first, last;
};

bool search_range(float coordinate, CellRange &range) {
    const double p = coordinate;
    const double reach = double(near_zero) + 0x1p-40 + std::fabs(p) * 0x1p-48;
    const double low = p - reach, high = p + reach;
    if (!indexable(low) || !indexable(high)) return false;
    range = {cell_number(low), cell_number(high)};
    return true;
}

}  // namespace

DuplicateIndex::DuplicateIndex(const HairSettings &settings) : settings_(settings) {}

DuplicateIndex::~DuplicateIndex() = default;

DuplicateIndex::Entry &DuplicateIndex::entry(uint32_t index) {
    return chunks_[index >> chunk_bits][index & (chunk_size - 1)];
}

Strand *DuplicateIndex::find(HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3,
                             const Vector3 &point) {
    if (exhausted_) return find_duplicate_strand(settings_, vertex1, vertex2, vertex3, point);

    // A coordinate that is not a number or infinite compares within nothing: no duplicate.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return nullptr;
    CellRange xs, ys, zs;
    if (!search_range(point.x, xs) || !search_range(point.y, ys) || !search_range(point.z, zs))
        return find_duplicate_strand(settings_, vertex1, vertex2, vertex3, point);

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
    for (int64_t x = xs.first; x <= xs.last; ++x) {
        for (int64_t y = ys.first; y <= ys.last; ++y) {
            for (int64_t z = zs.first; z <= zs.last; ++z) {
                const uint32_t *head = chain_head({x, y, z}, false);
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

void DuplicateIndex::added(Strand *strand) {
    if (exhausted_ || strand == nullptr) return;
    if (entry_count_ >= most_entries || !file(strand)) give_up();
}

bool DuplicateIndex::file(Strand *strand) {
    try {
        if ((entry_count_ & (chunk_size - 1)) == 0)
            chunks_.push_back(std::make_unique<Entry[]>(chunk_size));
        Entry &e = entry(entry_count_);
        e = {strand->root, 0, strand->source_surface, strand};
        ++entry_count_;

        // A root without a cell can only be the duplicate of a point that has none either, and
        // those are answered by the walk. Not a number or infinite: never anyone's duplicate.
        const double x = strand->root.x, y = strand->root.y, z = strand->root.z;
        if (!indexable(x) || !indexable(y) || !indexable(z)) return true;

        if ((used_slots_ + 1) * 2 > slots_.size()) grow_slots();
        uint32_t *head = chain_head({cell_number(x), cell_number(y), cell_number(z)}, true);
        e.next = *head;
        *head = entry_count_;
        ++filed_;
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// The chain of `cell`: its slot's head, or nullptr when the cell has no slot. With `insert` a
// missing cell gets a free slot (there always is one: the table is at most half full).
uint32_t *DuplicateIndex::chain_head(const Cell &cell, bool insert) {
    if (slots_.empty()) return nullptr;
    const uint32_t hash = hash_cell(cell.x, cell.y, cell.z);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = slots_[i];
        if (slot.head == 0) {
            if (!insert) return nullptr;
            slot.hash = hash;
            ++used_slots_;
            return &slot.head;
        }
        if (slot.hash != hash) continue;
        const Vector3 &root = entry(slot.head - 1).root;
        const Cell filed{cell_number(root.x), cell_number(root.y), cell_number(root.z)};
        if (filed == cell) return &slot.head;
    }
}

// Twice the slots; every cell moves to its place in the larger table by its stored hash.
void DuplicateIndex::grow_slots() {
    if (slots_.size() > most_slots / 2) throw std::bad_alloc();
    std::vector<Slot> larger(slots_.empty() ? first_slot_count : slots_.size() * 2, Slot{0, 0});
    const size_t mask = larger.size() - 1;
    for (const Slot &slot : slots_) {
        if (slot.head == 0) continue;
        size_t i = slot.hash & mask;
        while (larger[i].head != 0) i = (i + 1) & mask;
        larger[i] = slot;
    }
    slots_.swap(larger);
}

// Out of memory or of entry numbers, or the scan is done: the walk answers from now on, and
// the index lets go.
void DuplicateIndex::give_up() {
    exhausted_ = true;
    chunks_.clear();
    chunks_.shrink_to_fit();
    std::vector<Slot>().swap(slots_);
    used_slots_ = filed_ = 0;
    entry_count_ = 0;
}

}  // namespace zel
