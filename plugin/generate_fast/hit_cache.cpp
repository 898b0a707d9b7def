// The generational cache of triangles' grid hits.
#include "generate_fast/hit_cache.h"

#include <cstring>

namespace zel {

namespace {

uint32_t bits_of(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Two words at a time through a multiply and a rotation, then murmur's finaliser, so that the
// low bits that pick a slot depend on every bit of the key.
uint64_t hash_of(const HitKey &key) {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < HitKey::word_count; i += 2) {
        uint64_t pair = key.words[i];
        // HitKey has 13 words, so the seventh and last round, i = 12, takes one word alone and
        // leaves the upper half of the pair zero.
        if (i + 1 < HitKey::word_count) pair |= uint64_t(key.words[i + 1]) << 32;
        h = (h ^ pair) * 0x9e3779b97f4a7c15ull;
        // A multiply carries differences only towards higher bits; the rotation brings them down
        // again, so that the next multiply spreads them too.
        h = (h << 29) | (h >> 35);
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

bool same_key(const HitKey &a, const HitKey &b) {
    // The words are plain integers without padding, so comparing bytes compares values, and a key
    // that holds a NaN still equals itself.
    return std::memcmp(a.words, b.words, sizeof a.words) == 0;
}

// A generation's slot table, when built, has at least this many slots per entry.
constexpr size_t slots_per_entry = 4;

size_t cost(size_t triangles, size_t hits) {
    // Each triangle is charged for its slots from the start, though its generation's table is
    // built only in the next run, if at all.
    return triangles * (sizeof(CachedTriangle) + slots_per_entry * sizeof(uint32_t)) +
           hits * sizeof(CachedHit);
}

}  // namespace

HitKey make_hit_key(const Vector3 corners[3], const Vector3 &normal, float spacing) {
    HitKey key;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        key.words[n++] = bits_of(corners[i].x);
        key.words[n++] = bits_of(corners[i].y);
        key.words[n++] = bits_of(corners[i].z);
    }
    // Nine corner words, three of the normal and the spacing fill all 13; hash_of and same_key
    // read every one, so none may be left unset.
    key.words[n++] = bits_of(normal.x);
    key.words[n++] = bits_of(normal.y);
    key.words[n++] = bits_of(normal.z);
    key.words[n++] = bits_of(spacing);
    return key;
}

const CachedTriangle *HitCache::Generation::find(const HitKey &key, uint64_t hash) const {
    if (slots.empty()) return nullptr;
    // The mask stands in for a modulo, which needs the power of two size that build_slots gives.
    const size_t mask = slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = slots[i];
        // An empty slot ends the probe sequence. At most a quarter of the slots are taken, so one
        // is always met and the loop ends.
        if (slot == 0) return nullptr;
        const CachedTriangle &entry = entries[slot - 1];
        if (entry.hash == hash && same_key(entry.key, key)) return &entry;
    }
}

void HitCache::Generation::build_slots() {
    // Doubling from 64 keeps the size a power of two: 100 entries need 400 slots and get 512.
    size_t size = 64;
    while (size < entries.size() * slots_per_entry) size *= 2;
    slots.assign(size, 0);
    const size_t mask = size - 1;
    // Entries of equal keys: the first stays first in its probe sequence, so lookups find it.
    for (uint32_t i = 0; i < entries.size(); ++i) {
        size_t s = size_t(entries[i].hash) & mask;
        while (slots[s] != 0) s = (s + 1) & mask;
        slots[s] = i + 1;
    }
}

size_t HitCache::Generation::bytes() const { return cost(entries.size(), hits.size()); }

void HitCache::Generation::release() {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<CachedTriangle>().swap(entries);
    std::vector<CachedHit>().swap(hits);
    std::vector<uint32_t>().swap(slots);
}

void HitCache::start_run() {
    // Hits of a triangle begun but never committed must go before the swap, while pending_first_
    // still refers to current_.
    drop();
    std::swap(previous_, current_);
    // The older generation's storage is reused unless it is far bigger than a run needs now.
    if (current_.entries.capacity() > 2 * previous_.entries.size() + 1024 ||
        current_.hits.capacity() > 2 * previous_.hits.size() + 4096)
        current_.release();
    current_.entries.clear();
    current_.hits.clear();
    // An empty table means not built yet. Entries are about to change, so old slots would point at
    // the wrong ones.
    current_.slots.clear();
    // Runs mostly meet what the run before met: room for that, without doubling past it.
    current_.entries.reserve(previous_.entries.size());
    current_.hits.reserve(previous_.hits.size());
    reused_ = 0;
    next_guess_ = 0;
}

const CachedTriangle *HitCache::find(const HitKey &key) {
    std::vector<CachedTriangle> &entries = previous_.entries;
    if (next_guess_ < entries.size() && same_key(entries[next_guess_].key, key))
        return &entries[next_guess_++];
    if (entries.empty()) return nullptr;
    if (previous_.slots.empty()) previous_.build_slots();
    const CachedTriangle *found = previous_.find(key, hash_of(key));
    // A miss leaves the guess where it was: after A of A, B, C, a new triangle X fails, and B is
    // still found at the guess.
    if (found != nullptr) next_guess_ = size_t(found - entries.data()) + 1;
    return found;
}

void HitCache::prepare_shared_finds() {
    // Built beforehand because find_shared only reads the generation, which lets threads share it
    // without a lock.
    if (!previous_.entries.empty() && previous_.slots.empty()) previous_.build_slots();
}

const CachedTriangle *HitCache::find_shared(const HitKey &key, size_t &guess) const {
    const std::vector<CachedTriangle> &entries = previous_.entries;
    if (guess < entries.size() && same_key(entries[guess].key, key)) return &entries[guess++];
    if (entries.empty()) return nullptr;
    const CachedTriangle *found = previous_.find(key, hash_of(key));
    if (found != nullptr) guess = size_t(found - entries.data()) + 1;
    return found;
}

bool HitCache::fits(size_t more_hits) const {
    // The one extra entry is the triangle about to be stored, so even one without hits needs room.
    return cost(current_.entries.size() + 1, current_.hits.size() + more_hits) <= budget_;
}

// The entry must come from the previous generation, where hits_of looks. Not to be called between
// begin and commit, since its hits would land among those of the pending triangle.
void HitCache::keep(const CachedTriangle &entry) {
    ++reused_;
    if (!fits(entry.hit_count)) return;
    CachedTriangle kept = entry;
    // The hits move to a new place in current_, so the copy's index is set anew.
    kept.first_hit = uint32_t(current_.hits.size());
    const CachedHit *hits = hits_of(entry);
    current_.hits.insert(current_.hits.end(), hits, hits + entry.hit_count);
    current_.entries.push_back(kept);
}

void HitCache::begin(const HitKey &key) {
    drop();
    pending_key_ = key;
    pending_hash_ = hash_of(key);
    pending_first_ = current_.hits.size();
    // Without room for even the bare entry nothing is recorded, and add and commit then do
    // nothing.
    recording_ = fits(0);
}

void HitCache::add(const Vector3 &hit, float row, float column) {
    if (!recording_) return;
    if (!fits(current_.hits.size() + 1 - pending_first_)) {
        // The whole triangle is given up, as a shortened list would later pass for its complete
        // walk.
        drop();
        return;
    }
    current_.hits.push_back({hit, row, column});
}

void HitCache::commit(bool planned, const TriangleGrid &grid, const TriangleRays &rays) {
    if (!recording_) return;
    recording_ = false;
    CachedTriangle entry;
    entry.key = pending_key_;
    entry.hash = pending_hash_;
    entry.planned = planned;
    entry.grid = grid;
    entry.rays = rays;
    entry.first_hit = uint32_t(pending_first_);
    // Everything appended since begin belongs to this triangle. The count may be zero, and such an
    // entry still spares the next run the walk.
    entry.hit_count = uint32_t(current_.hits.size() - pending_first_);
    current_.entries.push_back(entry);
}

void HitCache::drop() {
    if (!recording_) return;
    current_.hits.resize(pending_first_);
    recording_ = false;
}

void HitCache::clear() {
    // Reset without drop(), and needed: a later drop() would otherwise resize the emptied hits
    // back up to pending_first_.
    recording_ = false;
    previous_.release();
    current_.release();
    reused_ = 0;
}

}  // namespace zel
