/*
 * Moves a fractional revealed count toward a target character count, faster for a large backlog,
 * and stamps appearance times into a 64-slot ring that isFading reads.
 */
#include "kiv_markdown/streaming/reveal.h"

#include <algorithm>
#include <cmath>

namespace tovik::markdown {

void RevealEngine::reset() {
    _revealed = 0;
    _settled = 0;
    _target = 0;
}

void RevealEngine::snapToEnd(int count) {
    _revealed = count;
    _settled = count;
    _target = count;
}

bool RevealEngine::tick(int target, double dt) {
    _elapsed += dt;
    _target = target;
    if (_revealed > target) _settled = std::max(_settled, target);
    const double backlog = target - _revealed;
    // A backlog of 200 characters gives 500 per second, while 120 or fewer run at the floor of
    // 300.
    const double rate = backlog > 0 ? std::max(300.0, backlog / 0.4) : 300.0;
    const auto f0 = static_cast<long long>(std::floor(_revealed));
    _revealed = std::min(_revealed + rate * dt, std::max<double>(target, _revealed));
    const auto f1 = static_cast<long long>(std::floor(_revealed));
    if (f1 > f0) {
        // Only the last 64 new characters are stamped, since earlier ones would be overwritten in
        // the ring.
        for (long long i = std::max(f0, f1 - 64); i < f1; ++i) {
            _revealTimes[std::size_t(i % 64)] = (_elapsed - dt) + dt * double(i - f0 + 1) / double(f1 - f0);
        }
    }
    if (_revealed < target) return true;
    return isFading();
}

bool RevealEngine::isFading() const {
    const long long last = std::min<long long>(_target, static_cast<long long>(std::floor(_revealed))) - 1;
    return last >= _settled && last >= 0 && _elapsed - _revealTimes[std::size_t(last % 64)] < kFade;
}

}  // namespace tovik::markdown
