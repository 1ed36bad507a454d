#pragma once

// Whether this build runs under AddressSanitizer or ThreadSanitizer.

// TOVIK_TEST_ASAN and TOVIK_TEST_SANITIZED, for gcc (which says __SANITIZE_*__) and clang.
#if defined(__SANITIZE_ADDRESS__)
#define TOVIK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVIK_TEST_ASAN 1
#endif
#endif
#if defined(TOVIK_TEST_ASAN) || defined(__SANITIZE_THREAD__)
#define TOVIK_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOVIK_TEST_SANITIZED 1
#endif
#endif

namespace tovik::test {

#ifdef TOVIK_TEST_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace tovik::test
