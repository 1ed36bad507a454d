/*
 * Holds callbacks until a visible window has painted. Adding one also requests a repaint; an
 * application-wide event filter notices it and starts a zero timer, which empties the queue from
 * the event loop.
 */
#include "core/initialise/post_frame.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace tovik::core {

namespace {

// Watches the paints of top-level widgets; the one after the first paint flushes the queue.
class FrameWatcher final : public QObject {
  public:
    std::vector<std::function<void()>> pending;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!pending.empty() && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) {
            auto* widget = qobject_cast<QWidget*>(watched);
            // `_scheduled` lets several windows painting in one turn share a single flush.
            if (widget && widget->isWindow() && widget->isVisible() && !_scheduled) {
                _scheduled = true;
                // Queued: runs once the paint in progress has returned and been flushed.
                QTimer::singleShot(0, this, [this] { flush(); });
            }
        }
        return false;
    }

  private:
    void flush() {
        _scheduled = false;
        // The queue is taken out first: a callback that adds another puts it in the fresh
        // `pending`, for a later frame, instead of growing the vector being walked.
        auto callbacks = std::exchange(pending, {});
        for (auto& callback : callbacks) callback();
    }
    bool _scheduled = false;
};

// Created once and owned by the application object, which must exist by the first call for the
// filter to be installed.
FrameWatcher& watcher() {
    static FrameWatcher* w = [] {
        auto* created = new FrameWatcher;
        if (QCoreApplication::instance()) {
            created->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(created);
        }
        return created;
    }();
    return *w;
}

}  // namespace

void PostFrame::add(std::function<void()> callback) {
    FrameWatcher& w = watcher();
    w.pending.push_back(std::move(callback));
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->update();
}

int PostFrame::pendingForTests() {
    return static_cast<int>(watcher().pending.size());
}

}  // namespace tovik::core
