// A range of an object's vertex or surface list by position, for loops that split the list into
// blocks of positions (one per worker thread): the list is a deque, walked with an iterator.
#pragma once

#include <cstddef>
#include <iterator>

namespace zel::host {

// Calls f(item) for the items at positions [begin, end) of `items`.
template <class Items, class F> void for_each_in(Items &items, size_t begin, size_t end, F &&f) {
    if (begin >= end) return;
    auto it = std::next(items.begin(), std::ptrdiff_t(begin));
    for (size_t i = begin; i < end; ++i, ++it) f(*it);
}

}  // namespace zel::host
