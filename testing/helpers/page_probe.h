// A page under test, shown at a width, and what shows in it: the widgets named so that show and
// the texts that show, read as a person sees the page.
#pragma once

#include "testing/helpers/event_loop.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tovik::test {

// `Text` is the widget type whose text() a page shows its texts in.
template <class Text>
struct PageProbe : ::testing::Test {
    std::unique_ptr<QWidget> root;

    // Shows `page` (owned from here on) at width x height once the event loop has settled.
    void showPage(QWidget* page, int width, int height) {
        root.reset(page);
        root->resize(width, height);
        root->show();
        settle();
    }
    bool shows(const QString& text) const {
        for (auto* t : root->findChildren<Text*>())
            if (t->isVisibleTo(root.get()) && t->text() == text) return true;
        return false;
    }
    // The first widget named `name` that shows, else null.
    QWidget* visible(const QString& name) const {
        const QList<QWidget*> all = allVisible(name);
        return all.isEmpty() ? nullptr : all.first();
    }
    QList<QWidget*> allVisible(const QString& name) const {
        QList<QWidget*> out;
        for (auto* w : root->findChildren<QWidget*>(name))
            if (w->isVisibleTo(root.get())) out << w;
        return out;
    }
};

// A left press and release at `at` of `w`, as the mouse gives them (for a card that is no button).
inline void pressAndRelease(QWidget* w, QPointF at) {
    ASSERT_NE(w, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The presses on a widget that are no tap: a right click in its middle, and a left press in its
// middle let go 40 px past its right edge. The event loop is settled after each.
enum class NoTap { rightClick, draggedOff };
inline const char* nameOf(NoTap how) { return how == NoTap::rightClick ? "right click" : "dragged off"; }
inline void pressWithoutTap(QWidget* w, NoTap how) {
    ASSERT_NE(w, nullptr);
    const QPointF at = QRectF(w->rect()).center();
    const Qt::MouseButton button = how == NoTap::rightClick ? Qt::RightButton : Qt::LeftButton;
    const QPointF off = how == NoTap::rightClick ? at : QPointF(w->width() + 40, at.y());
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, off, w->mapToGlobal(off), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    settle();
}

// A left press and release at (5, 5) of `w`, then the event loop settled.
inline void click(QWidget* w) {
    pressAndRelease(w, QPointF(5, 5));
    settle();
}

// The animation a widget runs its own motion with (its first direct child animation), else null.
inline QVariantAnimation* motionOf(QWidget* w) {
    return w ? w->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
inline bool moving(QWidget* w) {
    auto* a = motionOf(w);
    return a && a->state() == QAbstractAnimation::Running;
}

}  // namespace tovik::test
