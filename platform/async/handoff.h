#pragma once

// Work handed to another thread through Qt (a pool's start, a future's result) is ordered by the
// locks and futexes inside libQt6Core, which ThreadSanitizer cannot see as Qt is not built with it.
// handOff(at) on the sending side before the hand-off and takeOver(at) on the receiving side after
// it, on the same address, tell it the order. Without ThreadSanitizer both are nothing.

#if defined(__SANITIZE_THREAD__)
#define TOVIK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOVIK_THREAD_SANITIZER 1
#endif
#endif

#ifdef TOVIK_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace tovik {

inline void handOff([[maybe_unused]] const void* at) {
#ifdef TOVIK_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(at));
#endif
}

inline void takeOver([[maybe_unused]] const void* at) {
#ifdef TOVIK_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(at));
#endif
}

}  // namespace tovik
