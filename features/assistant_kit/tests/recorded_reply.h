#pragma once
// A scripted repository's plain answer in an assistant's tests: the call written into `calls`
// (the order the state holder asked in), then `value`, as it was when asked.
#include <QCoroTask>
#include <QStringList>

namespace tovik::assistant_kit {

template <class T>
QCoro::Task<T> recordedReply(QStringList& calls, QString call, T value) {
    calls << std::move(call);
    co_return value;
}

}  // namespace tovik::assistant_kit
