/*
 * Filters the view's events and turns a theme change into one queued call, which records the
 * view's place, runs the callback and puts the place back.
 */
#include "ui_kit/adaptive/theme_rebuild.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/adaptive/view_place.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tovik::ui {

ThemeRebuild::ThemeRebuild(QWidget* view, std::function<void()> rebuild)
    : QObject(view), _view(view), _rebuild(std::move(rebuild)) {
    view->installEventFilter(this);
}

void ThemeRebuild::rebuildSoon() {
    if (_pending) return;
    _pending = true;
    // `this` as context drops the call if the view, its parent, is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the callback, so a change arriving during it queues another rebuild.
        _pending = false;
        const ViewPlace place = ViewPlace::of(_view);
        _rebuild();
        place.restore(_view);
    });
}

bool ThemeRebuild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _view && event->type() == core::ThemeScope::themeChangedEvent()) rebuildSoon();
    // The view still gets the event itself.
    return false;
}

ThemeRebuild* rebuildOnThemeChange(QWidget* view, std::function<void()> rebuild) {
    return new ThemeRebuild(view, std::move(rebuild));
}

}  // namespace tovik::ui
