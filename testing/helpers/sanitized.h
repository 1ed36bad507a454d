#pragma once

// Whether this build runs under AddressSanitizer or ThreadSanitizer, and the waits that stretch
// with it.

#include "platform/async/timer_source.h"

#include <memory>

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

// A sanitized build runs two to five times slower; its waits get three times as long, as its
// ctest time-outs do.
inline constexpr int kSanitizedStretch = kSanitized ? 3 : 1;

// The system timers, on a clock that runs `stretch` times slower in a sanitized build: code that
// measures its own waits on the source (a browser tool's window, its polls and early stop) waits
// that much longer in real time. In an ordinary build this is the system source itself.
inline std::shared_ptr<TimerSource> sanitizedTimerSource(int stretch = kSanitizedStretch) {
    if constexpr (!kSanitized) {
        return systemTimerSource();
    } else {
        class Stretched final : public TimerSource {
          public:
            explicit Stretched(int stretch) : _stretch(stretch) {}
            std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay,
                                                    std::function<void()> fire) override {
                return _system->singleShot(delay * _stretch, std::move(fire));
            }
            std::unique_ptr<TimerHandle> periodic(std::chrono::milliseconds interval,
                                                  std::function<void()> fire) override {
                return _system->periodic(interval * _stretch, std::move(fire));
            }
            std::chrono::milliseconds now() const override { return _system->now() / _stretch; }

          private:
            int _stretch;
            std::shared_ptr<TimerSource> _system = systemTimerSource();
        };
        return std::make_shared<Stretched>(stretch);
    }
}

}  // namespace tovik::test
