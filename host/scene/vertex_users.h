// The vertex-to-surfaces index: every surface that uses a vertex, once, in the order they began
// to use it, in one word of the vertex. A vertex used by one surface (most vertices of line
// hair) names it there; one used by more names a ring of host-internal cells, one per user,
// entered at the newest cell, whose next is the oldest, so the list grows at its end in O(1).
// Scene keeps the ring (vertex_users.cpp); this is how it is read.
#pragma once

#include "zel_host.h"

#include <cstdint>
#include <iterator>

namespace zel::host {

struct Surface;

// A vertex's word: no users, its one user, the newest cell of the ring of its users (tagged in
// the low bit: cells and surfaces are aligned), or the mark of a block whose users are not
// linked yet (Object::unlinked_blocks).
class UsersWord {
public:
    bool empty() const { return bits_ == 0; }
    bool linked() const { return bits_ != not_linked_bits(); }
    bool is_ring() const { return (bits_ & 1) != 0; }
    Surface *one() const { return reinterpret_cast<Surface *>(bits_); }        // when not a ring
    HostList *ring() const { return reinterpret_cast<HostList *>(bits_ & ~uintptr_t(1)); }  // its newest
    void set_one(Surface *s) { bits_ = reinterpret_cast<uintptr_t>(s); }
    void set_ring(HostList *newest) { bits_ = reinterpret_cast<uintptr_t>(newest) | 1; }
    void clear() { bits_ = 0; }
    void mark_not_linked() { bits_ = not_linked_bits(); }

private:
    static uintptr_t not_linked_bits();
    uintptr_t bits_ = 0;
};

// The surfaces that use a vertex, oldest first: `for (Surface *s : scene.users_of(v))` (scene.h).
class VertexUsers {
public:
    class iterator {
    public:
        explicit iterator(UsersWord word) {
            if (word.is_ring()) {
                ring_ = word.ring();
                cell_ = ring_->next;  // the oldest
                current_ = static_cast<Surface *>(cell_->data);
            } else if (word.linked()) {
                current_ = word.one();
            }
        }
        Surface *operator*() const { return current_; }
        iterator &operator++() {
            if (cell_ == nullptr || cell_ == ring_) {  // the only user, or past the newest
                current_ = nullptr;
            } else {
                cell_ = cell_->next;
                current_ = static_cast<Surface *>(cell_->data);
            }
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return current_ == nullptr; }

    private:
        Surface *current_ = nullptr;
        HostList *ring_ = nullptr;
        HostList *cell_ = nullptr;  // the cell of current_ in the ring
    };
    explicit VertexUsers(UsersWord word) : word_(word) {}
    iterator begin() const { return iterator(word_); }
    std::default_sentinel_t end() const { return {}; }

private:
    UsersWord word_;
};

}  // namespace zel::host
