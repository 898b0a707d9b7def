// An allocator for large arrays (std::vector<T, BigBlockAllocator<T>>): from 4 MiB on, memory
// comes in big blocks (big_blocks.h), which go back to the system as soon as they are given
// back; smaller arrays come from the heap as usual.
#pragma once

#include "memory/big_blocks.h"

#include <cstddef>
#include <new>

namespace zel {

template <class T> class BigBlockAllocator {
public:
    using value_type = T;
    static constexpr size_t big_from = size_t(4) << 20;  // bytes

    BigBlockAllocator() = default;
    template <class U> BigBlockAllocator(const BigBlockAllocator<U> &) {}

    T *allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        const size_t bytes = n * sizeof(T);
        if (bytes < big_from) return static_cast<T *>(::operator new(bytes));
        void *blocks = take_big_blocks(bytes);
        if (blocks == nullptr) throw std::bad_alloc();
        return static_cast<T *>(blocks);
    }
    void deallocate(T *p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < big_from)
            ::operator delete(p);
        else
            give_back_big_blocks(p, bytes);
    }

    template <class U> bool operator==(const BigBlockAllocator<U> &) const { return true; }
};

}  // namespace zel
