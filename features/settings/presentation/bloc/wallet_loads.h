#pragma once
// The wallet pages load two things together (the list and the totals): both requests leave
// before either answer is awaited, and the first one's failure is the one reported.
#include <QCoroTask>

#include <exception>
#include <utility>

namespace tovik::settings {

// Awaits `first`, then `second` (both already running); once both have ended, rethrows the
// failure of the first to fail in that order.
template <typename A, typename B>
QCoro::Task<std::pair<A, B>> awaitBoth(QCoro::Task<A> first, QCoro::Task<B> second) {
    std::exception_ptr failure;
    std::pair<A, B> both;
    try {
        both.first = co_await first;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        both.second = co_await second;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
    co_return both;
}

}  // namespace tovik::settings
