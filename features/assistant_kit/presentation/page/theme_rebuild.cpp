#include "features/assistant_kit/presentation/page/theme_rebuild.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tovik::assistant_kit {
namespace {

class ThemeRebuild final : public QObject {
  public:
    explicit ThemeRebuild(QWidget* page) : QObject(page), _page(page) { page->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _page && event->type() == core::ThemeScope::themeChangedEvent() && !_pending) {
            _pending = true;
            QTimer::singleShot(0, this, [this] {
                _pending = false;
                for (auto* adaptive : _page->findChildren<ui::AppAdaptiveLayout*>()) adaptive->rebuild();
            });
        }
        return false;
    }

  private:
    QWidget* _page;
    bool _pending = false;
};

}  // namespace

void rebuildOnThemeChange(QWidget* page) {
    new ThemeRebuild(page);
}

}  // namespace tovik::assistant_kit
