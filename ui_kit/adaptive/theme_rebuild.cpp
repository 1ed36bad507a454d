#include "ui_kit/adaptive/theme_rebuild.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/adaptive/view_place.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tovik::ui {
namespace {

class ThemeRebuild final : public QObject {
  public:
    ThemeRebuild(QWidget* view, std::function<void()> rebuild)
        : QObject(view), _view(view), _rebuild(std::move(rebuild)) {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _view && event->type() == core::ThemeScope::themeChangedEvent() && !_pending) {
            _pending = true;
            QTimer::singleShot(0, this, [this] {
                _pending = false;
                const ViewPlace place = ViewPlace::of(_view);
                _rebuild();
                place.restore(_view);
            });
        }
        return false;
    }

  private:
    QWidget* _view;
    std::function<void()> _rebuild;
    bool _pending = false;
};

}  // namespace

void rebuildOnThemeChange(QWidget* view, std::function<void()> rebuild) {
    new ThemeRebuild(view, std::move(rebuild));
}

}  // namespace tovik::ui
