#include "features/assistant_kit/presentation/page/theme_rebuild.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/adaptive/view_place.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tovik::assistant_kit {
namespace {

class ThemeRebuild final : public QObject {
  public:
    ThemeRebuild(QWidget* page, std::function<void()> rebuild)
        : QObject(page), _page(page), _rebuild(std::move(rebuild)) {
        page->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _page && event->type() == core::ThemeScope::themeChangedEvent() && !_pending) {
            _pending = true;
            QTimer::singleShot(0, this, [this] {
                _pending = false;
                // The page made anew keeps how far the person had scrolled it.
                const ui::ViewPlace place = ui::ViewPlace::of(_page);
                if (_rebuild) {
                    _rebuild();
                } else {
                    for (auto* adaptive : _page->findChildren<ui::AppAdaptiveLayout*>()) adaptive->rebuild();
                }
                place.restore(_page);
            });
        }
        return false;
    }

  private:
    QWidget* _page;
    std::function<void()> _rebuild;
    bool _pending = false;
};

}  // namespace

void rebuildOnThemeChange(QWidget* page) {
    new ThemeRebuild(page, {});
}

void rebuildOnThemeChange(QWidget* page, std::function<void()> rebuild) {
    new ThemeRebuild(page, std::move(rebuild));
}

}  // namespace tovik::assistant_kit
