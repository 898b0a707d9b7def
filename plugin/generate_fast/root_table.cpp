// RootTable: a scan's grid hits by root cell; and the duplicate decision from its candidates.
#include "generate_fast/root_table.h"

#include "generate/duplicates.h"
#include "memory/big_blocks.h"
#include "memory/prefault.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace zel {

namespace {

constexpr size_t smallest_slot_count = 1024;

constexpr int brick_bits = 3;

// What reset keeps: slots that zero in a few microseconds, and the entries of a few hundred
// thousand hits.
constexpr size_t kept_slot_bytes = size_t(4) << 20;
constexpr size_t kept_entry_blocks = 4;

bool finite(const Vector3 &v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

RootTable::RootTable(float strands_per_unit) : cells_(strands_per_unit) {}

RootTable::~RootTable() { release(); }

void RootTable::release() {
    release_slots();
    for (Entry *block : blocks_) give_back_big_blocks(block, big_block_size);
    blocks_.clear();
    std::vector<uint8_t>().swap(accepted_);
    size_ = batch_first_ = 0;
    bricks_.store(0, std::memory_order_relaxed);
}

void RootTable::reset(float strands_per_unit) {
    cells_ = RootCells(strands_per_unit);
    // Entries are written as their hits are filed; only the slots must read empty again.
    if (slot_bytes_ > kept_slot_bytes)
        release_slots();
    else if (slots_ != nullptr)
        std::memset(static_cast<void *>(slots_), 0, slot_bytes_);
    while (blocks_.size() > kept_entry_blocks) {
        give_back_big_blocks(blocks_.back(), big_block_size);
        blocks_.pop_back();
    }
    accepted_.clear();
    size_ = batch_first_ = 0;
    bricks_.store(0, std::memory_order_relaxed);
}

void RootTable::release_slots() {
    give_back_big_blocks(slots_, slot_bytes_);
    slots_ = nullptr;
    slot_count_ = 0;
    slot_bytes_ = 0;
}

RootCell RootTable::brick_of(const RootCell &cell) {
    return {cell.x >> brick_bits, cell.y >> brick_bits, cell.z >> brick_bits};
}

// The brick numbers mixed into 64 bits, never 0.
uint64_t RootTable::key_of(const RootCell &brick) {
    uint64_t h = uint64_t(brick.x) * 0x9E3779B97F4A7C15u;
    h = (h ^ (h >> 29) ^ uint64_t(brick.y)) * 0xC2B2AE3D27D4EB4Fu;
    h = (h ^ (h >> 32) ^ uint64_t(brick.z)) * 0x165667B19E3779F9u;
    h ^= h >> 31;
    return h != 0 ? h : 1;
}

// Bricks whose keys coincide would share a chain, which only lengthens the walk: the roots
// themselves are compared.
size_t RootTable::claim(const RootCell &brick) {
    const uint64_t key = key_of(brick);
    const size_t mask = slot_count_ - 1;
    for (size_t i = size_t(key) & mask;; i = (i + 1) & mask) {
        std::atomic_ref<uint64_t> slot(slots_[i].key);
        uint64_t seen = slot.load(std::memory_order_seq_cst);
        if (seen == 0 && slot.compare_exchange_strong(seen, key, std::memory_order_seq_cst)) {
            bricks_.fetch_add(1, std::memory_order_relaxed);
            return i;
        }
        if (seen == key) return i;
    }
}

size_t RootTable::find(const RootCell &brick) const {
    const uint64_t key = key_of(brick);
    const size_t mask = slot_count_ - 1;
    for (size_t i = size_t(key) & mask;; i = (i + 1) & mask) {
        const uint64_t seen =
            std::atomic_ref<uint64_t>(slots_[i].key).load(std::memory_order_seq_cst);
        if (seen == key) return i;
        if (seen == 0) return no_slot;
    }
}

// Puts the hit at the head of its brick's chain, its link to the old head written first, so that
// whoever reads the new head reads the rest of the chain. A root without a cell is only found by
// the searches that look at every hit.
void RootTable::link(uint32_t number, const Vector3 &root) {
    RootCell cell;
    if (!cells_.cell_of(root, cell)) return;
    std::atomic_ref<uint32_t> chain(slots_[claim(brick_of(cell))].head);
    Entry &e = entry(number);
    uint32_t old = chain.load(std::memory_order_seq_cst);
    do {
        e.next = old;
    } while (!chain.compare_exchange_weak(old, number + 1, std::memory_order_seq_cst));
}

bool RootTable::search_box(const Vector3 &point, RootCell &first, RootCell &last) const {
    int64_t own;
    return cells_.search_range(point.x, own, first.x, last.x) &&
           cells_.search_range(point.y, own, first.y, last.y) &&
           cells_.search_range(point.z, own, first.z, last.z);
}

bool RootTable::counts(uint32_t earlier, const Vector3 &point) const {
    if (earlier < batch_first_ && accepted_[earlier] == 0) return false;
    return roots_match(entry(earlier).root, point);
}

void RootTable::start_batch(size_t count, int threads) {
    if (size_ + count >= 0xFFFFFFFFu) throw std::bad_alloc();  // numbers plus one fit 32 bits
    batch_first_ = size_;
    const size_t total = size_ + count;
    blocks_.reserve(total / entries_per_block + 1);
    while (blocks_.size() * entries_per_block < total) {
        void *block = take_big_blocks(big_block_size);
        if (block == nullptr) throw std::bad_alloc();
        blocks_.push_back(static_cast<Entry *>(block));
    }
    accepted_.resize(total, 0);
    size_ = total;

    // The batch's entries resident before the workers file into them.
    std::vector<std::pair<void *, void *>> fresh;
    for (size_t n = batch_first_; n < total;) {
        const size_t end = std::min(total, (n / entries_per_block + 1) * entries_per_block);
        fresh.emplace_back(&entry(uint32_t(n)), &entry(uint32_t(end - 1)) + 1);
        n = end;
    }
    // Every hit of the batch may start a brick of its own: the table stays at most half full.
    const size_t bricks = bricks_.load(std::memory_order_relaxed) + count;
    if (2 * bricks <= slot_count_) {
        make_resident(fresh, threads);
        return;
    }

    // A larger table, and every hit so far filed in it again.
    size_t slots = smallest_slot_count;
    while (slots < 2 * bricks) slots *= 2;
    const size_t bytes = slots * sizeof(Slot);
    void *memory = take_big_blocks(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    release_slots();
    slots_ = static_cast<Slot *>(memory);
    slot_count_ = slots;
    slot_bytes_ = bytes;
    bricks_.store(0, std::memory_order_relaxed);
    fresh.emplace_back(slots_, slots_ + slots);
    make_resident(fresh, threads);
    parallel_for(batch_first_, 4096, threads, [&](size_t begin, size_t end) {
        for (size_t n = begin; n < end; ++n) {
            const Vector3 &root = entry(uint32_t(n)).root;
            if (finite(root)) link(uint32_t(n), root);
        }
    });
}

bool is_duplicate(const RootTable &table, const uint32_t *candidates, size_t count,
                  HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3) {
    bool any = false;
    for (size_t i = 0; i < count && !any; ++i) any = table.accepted(candidates[i]);
    if (!any) return false;
    HostList *neighbours = neighbour_surfaces(vertex1, vertex2, vertex3);
    bool duplicate = false;
    for (size_t i = 0; i < count && !duplicate; ++i)
        duplicate = table.accepted(candidates[i]) &&
                    lists_surface(neighbours, table.surface(candidates[i]));
    list_free(&neighbours);
    return duplicate;
}

}  // namespace zel
