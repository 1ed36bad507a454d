// Running script in a test's web view and waiting for the page to answer (the web view tests).
#pragma once

#include "testing/helpers/event_loop.h"

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>

namespace tovik::test {

inline QVariant runPageScript(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    spinUntil([&] { return done; }, std::chrono::seconds(20));
    return result;
}

// Polls `script` (with a short pause between tries) until it answers `expected`.
inline bool pageAnswers(QWebEngineView* view, const QString& script, const QVariant& expected) {
    return spinUntil(
        [&] {
            return runPageScript(view, script) == expected ||
                   (spinUntil([] { return false; }, std::chrono::milliseconds(50)), false);
        },
        std::chrono::seconds(30));
}

}  // namespace tovik::test
