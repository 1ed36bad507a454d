/*
 * Both overloads pass a callback on to the ui function of the same name; the first supplies its
 * own.
 */
#include "features/assistant_kit/presentation/page/theme_rebuild.h"

#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/adaptive/theme_rebuild.h"

#include <QWidget>

namespace tovik::assistant_kit {

void rebuildOnThemeChange(QWidget* page) {
    ui::rebuildOnThemeChange(page, [page] {
        // The layouts are looked up when the change arrives, so ones added later are included.
        for (auto* adaptive : page->findChildren<ui::AppAdaptiveLayout*>()) adaptive->rebuild();
    });
}

void rebuildOnThemeChange(QWidget* page, std::function<void()> rebuild) {
    ui::rebuildOnThemeChange(page, std::move(rebuild));
}

}  // namespace tovik::assistant_kit
