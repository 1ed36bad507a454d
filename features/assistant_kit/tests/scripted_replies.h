#pragma once
// What the scripted repositories and seams of an assistant's tests answer, and what the tests read
// back from a state holder.
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::assistant_kit {

// A plain answer: the call written into `calls` (the order the state holder asked in), then `value`
// as it was when asked.
template <class T>
QCoro::Task<T> recordedReply(QStringList& calls, QString call, T value) {
    calls << std::move(call);
    co_return value;
}

// A copy of what `value` (a fixture's field a test may change) holds when asked; g++ 12 would move
// a member out of a co_return.
template <class T>
QCoro::Task<T> heldReply(const T& value) {
    T copy = value;
    co_return copy;
}

// The error the holder's state shows now, dropped from it as a page drops it once shown.
template <class Holder>
std::optional<QString> takeError(Holder& holder) {
    std::optional<QString> e = holder.state().errorMessage;
    holder.clearMessages();
    return e;
}

}  // namespace tovik::assistant_kit
