// The vertex-to-surfaces index: every surface that uses a vertex, once, in the order they began
// to use it. The first user is kept in the vertex itself, as most vertices of hair have only
// one; later ones are host-internal cells of a ring entered at the newest cell, whose next is
// the oldest, so the list grows at its end in O(1). Scene keeps the ring (vertex_users.cpp);
// this is how it is read.
#pragma once

#include "zel_host.h"

#include <iterator>

namespace zel::host {

struct Surface;

// The first user of a vertex whose users are not linked yet: never a surface's address.
extern Surface *const users_not_linked;

// The surfaces that use a vertex, oldest first: `for (Surface *s : scene.users_of(v))` (scene.h).
class VertexUsers {
public:
    class iterator {
    public:
        iterator(Surface *first, HostList *ring) : current_(first), ring_(ring) {}
        Surface *operator*() const { return current_; }
        iterator &operator++() {
            if (cell_ == nullptr)
                cell_ = ring_ != nullptr ? ring_->next : nullptr;  // the oldest later user
            else
                cell_ = cell_ != ring_ ? cell_->next : nullptr;  // past the newest: the end
            current_ = cell_ != nullptr ? static_cast<Surface *>(cell_->data) : nullptr;
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return current_ == nullptr; }

    private:
        Surface *current_;
        HostList *ring_;
        HostList *cell_ = nullptr;  // the cell of current_, null while it is the first user
    };
    VertexUsers(Surface *first, HostList *ring) : first_(first), ring_(ring) {}
    iterator begin() const { return {first_, ring_}; }
    std::default_sentinel_t end() const { return {}; }

private:
    Surface *first_;
    HostList *ring_;
};

}  // namespace zel::host
