#pragma once
// Small blocks of a layout's records (boxes' shared parts, item infos), kept per thread when freed
// and handed out again. A formula makes and frees dozens of them of a few sizes at once, more than
// the general allocator keeps at hand, and its bins cost several times a list's head. Each thread
// keeps a bounded number of each size; past that, and once the thread's lists are gone, blocks go
// back to the general allocator. A block freed on another thread joins that thread's list.
#include <cstddef>

namespace tovik::latex::layout::detail {

void* takeBlock(size_t bytes);
void giveBlock(void* block, size_t bytes) noexcept;

// For std::allocate_shared: the record and its count in one pooled block.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(takeBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { giveBlock(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace tovik::latex::layout::detail
