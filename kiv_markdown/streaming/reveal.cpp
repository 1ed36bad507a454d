#include "kiv_markdown/streaming/reveal.h"

#include <algorithm>
#include <cmath>

namespace tovik::markdown {

void RevealEngine::reset() {
    revealed_ = 0;
    settled_ = 0;
    target_ = 0;
}

void RevealEngine::snapToEnd(int count) {
    revealed_ = count;
    settled_ = count;
    target_ = count;
}

bool RevealEngine::tick(int target, double dt) {
    elapsed_ += dt;
    target_ = target;
    if (revealed_ > target) settled_ = std::max(settled_, target);
    const double backlog = target - revealed_;
    const double rate = backlog > 0 ? std::max(300.0, backlog / 0.4) : 300.0;
    const auto f0 = static_cast<long long>(std::floor(revealed_));
    revealed_ = std::min(revealed_ + rate * dt, std::max<double>(target, revealed_));
    const auto f1 = static_cast<long long>(std::floor(revealed_));
    if (f1 > f0) {
        for (long long i = std::max(f0, f1 - 64); i < f1; ++i) {
            revealTimes_[std::size_t(i % 64)] = (elapsed_ - dt) + dt * double(i - f0 + 1) / double(f1 - f0);
        }
    }
    if (revealed_ < target) return true;
    return isFading();
}

bool RevealEngine::isFading() const {
    const long long last = std::min<long long>(target_, static_cast<long long>(std::floor(revealed_))) - 1;
    return last >= settled_ && last >= 0 && elapsed_ - revealTimes_[std::size_t(last % 64)] < kFade;
}

}  // namespace tovik::markdown
