/*
 * Turns the deliveries of a stream into one ordered list of strings, so that a test compares
 * values, errors and the end together.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "platform/async/error_text.h"
#include "platform/async/stream.h"

namespace tovik::test {

// Listens to a stream and writes what arrives as text: "1", "error: boom", "done".
template <typename T>
struct Recorder {
    QStringList events;
    StreamSubscription sub;

    // The callbacks capture this, so the recorder must not be copied or moved while subscribed:
    // they would go on writing to the original object.
    explicit Recorder(const Stream<T>& stream, bool cancelOnError = false) {
        sub = stream.listen([this](T v) { events << QStringLiteral("%1").arg(v); },
                            [this](std::exception_ptr e) { events << "error: " + describeError(e); },
                            [this] { events << QStringLiteral("done"); }, cancelOnError);
    }
    bool isDone() const { return events.contains(QStringLiteral("done")); }
};

inline std::exception_ptr boom(const char* what = "boom") {
    return std::make_exception_ptr(std::runtime_error(what));
}

}  // namespace tovik::test
