// What an end-to-end walk through the application does as a person would: find the visible button
// or page, drop files on a drop zone, and keep a picture of each step.
#pragma once

#include "testing/helpers/event_loop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>

#include <gtest/gtest.h>

namespace tovik::test {

// Saves a picture of `w` as it is now as `name`.png in $TOVIK_SHOTS_DIR, else in
// <build>/screenshots/`folder`.
inline void saveShotAsIs(QWidget* w, const QString& folder, const QString& name) {
    QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots/") +
              folder;
    QDir().mkpath(dir);
    ASSERT_TRUE(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
}

// The same once the events waiting have run.
inline void saveShot(QWidget* w, const QString& folder, const QString& name) {
    settle();
    saveShotAsIs(w, folder, name);
}

// How one walk keeps its pictures: `shot(w, name)` saves `w` into `folder` as saveShot does, first
// running out the animations whose object names `runOut` lists (a cross-fade, an easing tab) and
// waiting `wait` for pictures the stand-in still sends. A local of each test, so that two walks
// compiled together do not clash on a file-scope helper.
struct Shots {
    QString folder;
    QStringList runOut = {};
    std::chrono::milliseconds wait{0};
    // Without the wait for the events pending first (saveShotAsIs), for a state that passes.
    bool asIs = false;

    void operator()(QWidget* w, const QString& name) const {
        for (const QString& animation : runOut)
            for (auto* a : w->findChildren<QVariantAnimation*>(animation))
                if (a->state() != QAbstractAnimation::Stopped) a->setCurrentTime(a->duration());
        if (!asIs) settle();
        if (wait.count() > 0) {
            QTest::qWait(int(wait.count()));
            settle();
        }
        saveShotAsIs(w, folder, name);
    }
};

// The visible button under `root` whose accessible name or text is `label`.
inline QAbstractButton* buttonOf(QWidget* root, const QString& label) {
    settle();
    for (auto* b : root->findChildren<QAbstractButton*>())
        if ((b->accessibleName() == label || b->text() == label) && b->isVisible()) return b;
    return nullptr;
}

// The visible one of T under root (the last found).
template <class T>
T* shownOf(QWidget* root) {
    T* found = nullptr;
    for (auto* w : root->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) found = t;
    return found;
}

// The first visible one of T under `root` named `objectName` (any name when empty).
template <class T = QWidget>
T* firstShown(QWidget* root, const QString& objectName = {}) {
    for (T* w : root->findChildren<T*>(objectName))
        if (w->isVisible()) return w;
    return nullptr;
}

// The visible widget under `root` named `objectName` (the last found).
inline QWidget* shownNamed(QWidget* root, const QString& objectName) {
    QWidget* found = nullptr;
    for (auto* w : root->findChildren<QWidget*>(objectName))
        if (w->isVisible()) found = w;
    return found;
}

// The file dialog the application opened (a top-level window), once it shows; null when none does.
inline QFileDialog* openedFileDialog() {
    QFileDialog* found = nullptr;
    spinUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

// Clicks the action named `label` of the menu that popped up, as the mouse does it.
inline void chooseInPopupMenu(const QString& label) {
    QMenu* menu = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        << "no menu popped up";
    QAction* action = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == label) action = a;
    ASSERT_NE(action, nullptr) << label.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Drags the files at `paths` onto `zone` and drops them there, as from a file manager.
inline void dropFiles(QWidget* zone, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &drop);
}

}  // namespace tovik::test
