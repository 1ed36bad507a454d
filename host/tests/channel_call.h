#pragma once
// Calls a channel through a messenger and waits for the answer with a generous deadline.

#include "platform/channels/method_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <memory>
#include <optional>

namespace tovik::host::testing {

inline std::optional<MethodResult> callChannel(BinaryMessenger* messenger, const QString& channel,
                                               const QString& method, const QVariant& arguments = {}) {
    auto answer = std::make_shared<std::optional<MethodResult>>();
    messenger->send(channel, MethodCall{method, arguments}, [answer](const MethodResult& r) { *answer = r; });
    QDeadlineTimer deadline(10000);
    while (!answer->has_value() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return *answer;
}

// Spins the event loop until `done` holds or a generous deadline passes.
template <typename Pred>
bool waitUntil(Pred done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

}  // namespace tovik::host::testing
