// Running script in a test's web view and waiting for the page to answer (the web view tests).
#pragma once

#include "testing/helpers/event_loop.h"

#include <QTest>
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

// Clicks the element `selector` names (the index-th of them) the way a person does: a mouse press
// and release on the widget Chromium draws into, at the element's centre. False when the page has
// no such element.
inline bool userClick(QWebEngineView* view, const QString& selector, int index = 0) {
    const QVariantList centre =
        runPageScript(
            view,
            QStringLiteral(
                "(function () { const e = document.querySelectorAll(%1)[%2]; if (!e) return [];"
                " let r = e.getBoundingClientRect();"
                " if (r.top < 0 || r.bottom > innerHeight || r.left < 0 || r.right > innerWidth)"
                " { e.scrollIntoView({block: 'center', inline: 'center'}); r = e.getBoundingClientRect(); }"
                " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                .arg(QStringLiteral("'") + QString(selector).replace(u'\'', QStringLiteral("\\'")) +
                     QStringLiteral("'"))
                .arg(index))
            .toList();
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    if (centre.size() != 2) return false;
    const double zoom = view->zoomFactor();
    const QPoint at(qRound(centre[0].toDouble() * zoom), qRound(centre[1].toDouble() * zoom));
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    return true;
}

}  // namespace tovik::test
