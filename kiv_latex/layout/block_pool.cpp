#include "kiv_latex/layout/block_pool_p.h"

#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVIK_LAYOUT_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVIK_LAYOUT_POOL_OFF 1
#endif

namespace tovik::latex::layout::detail {

#ifdef TOVIK_LAYOUT_POOL_OFF
// Under the address sanitizer every block is its own allocation, so that a use after free is seen.
void* takeBlock(size_t bytes) {
    return ::operator new(bytes);
}
void giveBlock(void* block, size_t) noexcept {
    ::operator delete(block);
}
#else
namespace {

constexpr size_t kPoolGrain = 16;
constexpr size_t kPoolClasses = 32;  // blocks up to 512 bytes
constexpr unsigned kPoolKept = 128;  // of each size, per thread

struct PoolFree {
    PoolFree* next;
};

struct PoolLists {
    PoolFree* head[kPoolClasses] = {};
    unsigned count[kPoolClasses] = {};
    ~PoolLists();
};

thread_local PoolLists tLists;
// Trivially destroyed, so still read correctly by frees that come after the lists are gone (a
// static object's boxes, freed after the main thread's thread-local objects).
thread_local bool tGone = false;

PoolLists::~PoolLists() {
    tGone = true;
    for (PoolFree*& h : head)
        while (PoolFree* f = h) {
            h = f->next;
            ::operator delete(static_cast<void*>(f));
        }
}

}  // namespace

void* takeBlock(size_t bytes) {
    const size_t c = (bytes - 1) / kPoolGrain;
    if (c >= kPoolClasses || tGone) return ::operator new(bytes);
    PoolLists& l = tLists;
    if (PoolFree* f = l.head[c]) {
        l.head[c] = f->next;
        --l.count[c];
        return f;
    }
    // Every block of a size is made at the size's full bytes: any request of the size fits it.
    return ::operator new((c + 1) * kPoolGrain);
}

void giveBlock(void* block, size_t bytes) noexcept {
    const size_t c = (bytes - 1) / kPoolGrain;
    if (c < kPoolClasses && !tGone) {
        PoolLists& l = tLists;
        if (l.count[c] < kPoolKept) {
            auto* f = static_cast<PoolFree*>(block);
            f->next = l.head[c];
            l.head[c] = f;
            ++l.count[c];
            return;
        }
    }
    ::operator delete(block);
}
#endif

}  // namespace tovik::latex::layout::detail
