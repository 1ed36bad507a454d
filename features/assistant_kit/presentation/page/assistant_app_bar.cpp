#include "features/assistant_kit/presentation/page/assistant_app_bar.h"

#include "ui_kit/components/app_bar/tovik_app_bar.h"

namespace tovik::assistant_kit {

QWidget* assistantAppBar(AppBarOptions options) {
    ui::TovikAppBar::Options bar;
    bar.title = std::move(options.title);
    bar.macOsTitleBar = true;
    bar.actions = std::move(options.actions);
    if (options.wide) bar.horizontalInset = 32;
    auto* b = new ui::TovikAppBar(bar);
    b->setObjectName(options.objectName);
    return b;
}

}  // namespace tovik::assistant_kit
