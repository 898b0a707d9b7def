// The cell map.
#include "generate_fast/cell_map.h"

#include "memory/big_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zel {

namespace {

constexpr uint32_t first_bits = 3;  // 8 slots, one cache line
constexpr uint32_t most_start_bits = 7;  // 128 slots, 64 cells
constexpr size_t first_brick_slots = 1024;
constexpr size_t most_kept_brick_slots = size_t(1) << 16;  // 512 KiB
constexpr int64_t local_mask = CellMap::brick_side - 1;

uint32_t hash_brick(int64_t x, int64_t y, int64_t z) {
    uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15u ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Fu ^
                 uint64_t(z) * 0x165667B19E3779F9u;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93u;
    h ^= h >> 32;
    return uint32_t(h);
}

// The bits of a brick coordinate spread to every third place.
constexpr uint32_t spread(uint32_t v) {
    uint32_t out = 0;
    for (int bit = 0; bit < CellMap::brick_bits; ++bit) out |= ((v >> bit) & 1u) << (3 * bit);
    return out;
}
struct SpreadTable {
    uint32_t value[CellMap::brick_side];
    constexpr SpreadTable() : value() {
        for (uint32_t v = 0; v < uint32_t(CellMap::brick_side); ++v) value[v] = spread(v);
    }
};
constexpr SpreadTable spread_table;
constexpr uint32_t key_bits = 3 * CellMap::brick_bits;

// The cell's place in its brick in Morton order, plus one so that 0 marks a free slot. Cells
// near each other in space are near each other in that order.
uint32_t key_in_brick(const CellMap::Cell &cell) {
    return (spread_table.value[cell.x & local_mask] | spread_table.value[cell.y & local_mask] << 1 |
            spread_table.value[cell.z & local_mask] << 2) +
           1;
}

// Where a key's probe starts in a table of 2^bits slots: its place in Morton order, scaled down
// to the table. Neighbouring cells start in the same few cache lines, so the searches of one
// stretch of surface find the slots that the searches before them loaded.
uint32_t home(uint32_t key, uint32_t bits) {
    return bits <= key_bits ? (key - 1) >> (key_bits - bits) : (key - 1) << (bits - key_bits);
}

}  // namespace

CellMap::~CellMap() { clear(); }

uint32_t CellMap::find_brick(int64_t x, int64_t y, int64_t z) {
    if (last_known_ && x == last_x_ && y == last_y_ && z == last_z_) return last_brick_;
    uint32_t found = no_brick;
    if (!brick_table_.empty()) {
        const uint32_t hash = hash_brick(x, y, z);
        const size_t mask = brick_table_.size() - 1;
        for (size_t i = hash & mask; brick_table_[i].brick != 0; i = (i + 1) & mask) {
            if (brick_table_[i].hash != hash) continue;
            const Brick &b = bricks_[brick_table_[i].brick - 1];
            if (b.x == x && b.y == y && b.z == z) {
                found = brick_table_[i].brick - 1;
                break;
            }
        }
    }
    last_x_ = x, last_y_ = y, last_z_ = z;
    last_brick_ = found;
    last_known_ = true;
    return found;
}

uint32_t *CellMap::find(const Cell &cell) {
    const uint32_t b = find_brick(cell.x >> brick_bits, cell.y >> brick_bits, cell.z >> brick_bits);
    if (b == no_brick) return nullptr;
    const Brick &brick = bricks_[b];
    const uint32_t key = key_in_brick(cell);
    const uint32_t i = probe(brick, key);
    probe_ = {cell, b, i};
    probe_known_ = true;
    return brick.slots[i].key == key ? &brick.slots[i].head : nullptr;
}

uint32_t *CellMap::insert(const Cell &cell) {
    // The probe of the last find ended where this one would: nothing has moved since.
    uint32_t b, i;
    const uint32_t key = key_in_brick(cell);
    if (probe_known_ && probe_.cell.x == cell.x && probe_.cell.y == cell.y &&
        probe_.cell.z == cell.z) {
        b = probe_.brick;
        i = probe_.slot;
    } else {
        const int64_t x = cell.x >> brick_bits, y = cell.y >> brick_bits, z = cell.z >> brick_bits;
        b = find_brick(x, y, z);
        if (b == no_brick) b = add_brick(x, y, z);
        i = probe(bricks_[b], key);
    }
    Brick &brick = bricks_[b];
    for (;;) {
        Slot &slot = brick.slots[i];
        if (slot.key == key) return &slot.head;
        // A new cell; the table stays at most half full, so a probe always ends.
        probe_known_ = false;
        if ((brick.used + 1) * 2 > (uint32_t(1) << brick.bits)) {
            grow_cells(brick);
            i = probe(brick, key);
            continue;
        }
        slot = {0, key};
        ++brick.used;
        ++cell_count_;
        return &slot.head;
    }
}

// Where the probe for `key` ends in the brick's table: the key's slot, or the free slot that
// ends its run.
uint32_t CellMap::probe(const Brick &brick, uint32_t key) {
    const uint32_t mask = (uint32_t(1) << brick.bits) - 1;
    uint32_t i = home(key, brick.bits);
    while (brick.slots[i].key != 0 && brick.slots[i].key != key) i = (i + 1) & mask;
    return i;
}

uint32_t CellMap::add_brick(int64_t x, int64_t y, int64_t z) {
    if ((bricks_.size() + 1) * 2 > brick_table_.size()) grow_brick_table();
    // A new brick starts with room for twice the cells that the bricks so far hold on average:
    // on a surface most bricks fill alike, and a table that is big enough from the start is
    // never copied; scattered cells keep the smallest table.
    uint32_t bits = first_bits;
    const size_t average = bricks_.empty() ? 0 : cell_count_ / bricks_.size();
    while (bits < most_start_bits && (size_t(1) << bits) < 4 * average) ++bits;
    Slot *slots = take_slots(bits);
    try {
        bricks_.push_back({x, y, z, slots, bits, 0});
    } catch (...) {
        give_back_slots(slots, bits);
        throw;
    }
    const uint32_t b = uint32_t(bricks_.size() - 1);
    const uint32_t hash = hash_brick(x, y, z);
    const size_t mask = brick_table_.size() - 1;
    size_t i = hash & mask;
    while (brick_table_[i].brick != 0) i = (i + 1) & mask;
    brick_table_[i] = {b + 1, hash};
    last_x_ = x, last_y_ = y, last_z_ = z;
    last_brick_ = b;
    last_known_ = true;
    return b;
}

// Twice the slots; every brick moves to its place in the larger table by its stored hash.
void CellMap::grow_brick_table() {
    if (brick_table_.size() > (size_t(1) << 31)) throw std::bad_alloc();
    std::vector<BrickSlot> larger(
        brick_table_.empty() ? first_brick_slots : brick_table_.size() * 2, BrickSlot{0, 0});
    const size_t mask = larger.size() - 1;
    for (const BrickSlot &slot : brick_table_) {
        if (slot.brick == 0) continue;
        size_t i = slot.hash & mask;
        while (larger[i].brick != 0) i = (i + 1) & mask;
        larger[i] = slot;
    }
    brick_table_.swap(larger);
}

void CellMap::grow_cells(Brick &brick) {
    const uint32_t bits = brick.bits + 1;
    Slot *larger = take_slots(bits);
    const uint32_t mask = (uint32_t(1) << bits) - 1;
    for (uint32_t k = 0; k < (uint32_t(1) << brick.bits); ++k) {
        const Slot &slot = brick.slots[k];
        if (slot.key == 0) continue;
        uint32_t i = home(slot.key, bits);
        while (larger[i].key != 0) i = (i + 1) & mask;
        larger[i] = slot;
    }
    give_back_slots(brick.slots, brick.bits);
    brick.slots = larger;
    brick.bits = bits;
}

// 2^bits free slots: from the free list of that size, else cut from the current block.
CellMap::Slot *CellMap::take_slots(uint32_t bits) {
    const size_t count = size_t(1) << bits;
    if (Slot *slots = free_[bits]) {
        std::memcpy(&free_[bits], static_cast<const void *>(slots), sizeof free_[bits]);
        std::memset(static_cast<void *>(slots), 0, count * sizeof(Slot));
        return slots;
    }
    if (pool_left_ < count) {
        // What is left of the block goes to the free lists, largest pieces first; every piece
        // taken so far is a multiple of the smallest, so the rest is too.
        for (uint32_t b = most_bits; pool_left_ >= (size_t(1) << first_bits); --b) {
            while (pool_left_ >= (size_t(1) << b)) {
                give_back_slots(pool_cursor_, b);
                pool_cursor_ += size_t(1) << b;
                pool_left_ -= size_t(1) << b;
            }
        }
        void *block;
        if (blocks_in_use_ < blocks_.size()) {
            block = blocks_[blocks_in_use_];
        } else {
            blocks_.reserve(blocks_.size() + 1);
            block = take_big_blocks(big_block_size);
            if (block == nullptr) throw std::bad_alloc();
            blocks_.push_back(block);
        }
        ++blocks_in_use_;
        pool_cursor_ = static_cast<Slot *>(block);
        pool_left_ = big_block_size / sizeof(Slot);
    }
    // A kept block holds the last run's slots. Zeroed here, as they are cut, rather than all
    // at once when the map is emptied: then they are in the cache when the probes read them,
    // as a fresh page is when its fault has zeroed it.
    Slot *slots = pool_cursor_;
    std::memset(static_cast<void *>(slots), 0, count * sizeof(Slot));
    pool_cursor_ += count;
    pool_left_ -= count;
    return slots;
}

void CellMap::give_back_slots(Slot *slots, uint32_t bits) {
    std::memcpy(static_cast<void *>(slots), &free_[bits], sizeof free_[bits]);
    free_[bits] = slots;
}

void CellMap::clear() {
    for (void *block : blocks_) give_back_big_blocks(block, big_block_size);
    std::vector<void *>().swap(blocks_);
    std::vector<Brick>().swap(bricks_);
    std::vector<BrickSlot>().swap(brick_table_);
    forget_cells();
}

void CellMap::empty_keeping(size_t blocks) {
    // Kept blocks stay dirty: slots are zeroed as they are cut (take_slots).
    while (blocks_.size() > blocks) {
        give_back_big_blocks(blocks_.back(), big_block_size);
        blocks_.pop_back();
    }
    bricks_.clear();
    if (brick_table_.size() <= most_kept_brick_slots)
        std::fill(brick_table_.begin(), brick_table_.end(), BrickSlot{0, 0});
    else
        std::vector<BrickSlot>().swap(brick_table_);
    forget_cells();
}

void CellMap::forget_cells() {
    blocks_in_use_ = 0;
    pool_cursor_ = nullptr;
    pool_left_ = 0;
    for (Slot *&list : free_) list = nullptr;
    cell_count_ = 0;
    last_known_ = false;
    probe_known_ = false;
}

}  // namespace zel
