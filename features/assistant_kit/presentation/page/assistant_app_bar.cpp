/*
 * Turns the assistants' options into a TovikAppBar and makes the round history buttons that can go
 * among its actions. Whether a back button appears is settled once, while the bar is built; its
 * tap asks the navigation again.
 */
#include "features/assistant_kit/presentation/page/assistant_app_bar.h"

#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/material_icons.h"

namespace tovik::assistant_kit {

QWidget* assistantAppBar(AppBarOptions options) {
    ui::TovikAppBar::Options bar;
    bar.title = std::move(options.title);
    bar.macOsTitleBar = true;
    bar.actions = std::move(options.actions);
    if (options.wide) bar.horizontalInset = 32;
    if (options.back) {
        // Switched off before the router is asked, so a page that cannot go back shows neither its
        // own button nor the implied one.
        bar.automaticallyImplyLeading = false;
        if (options.back->canGoBack()) {
            // The lambda owns a copy of the navigation because `options` ends with this call. It
            // checks again since the router may have changed by the time of the tap.
            auto leave = [nav = *options.back] {
                if (nav.canGoBack()) nav.goBack();
            };
            // A narrow page that gives no `narrowBack` gets the standard button too.
            if (options.wide || !options.narrowBack)
                bar.leading = new ui::TovikBackButton(leave);
            else
                bar.leading = options.narrowBack(leave);
        }
    }
    auto* b = new ui::TovikAppBar(bar);
    b->setObjectName(options.objectName);
    return b;
}

namespace {

QWidget* barButton(char32_t glyph, const QString& tip, const QString& name, std::function<void()> onTap) {
    auto* b =
        new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph).withSize(22), std::move(onTap), tip);
    b->setObjectName(name);
    return b;
}

}  // namespace

QWidget* refreshHistoryButton(const QString& prefix, std::function<void()> refresh) {
    return barButton(ui::MaterialIcons::refreshRounded, QStringLiteral("Refresh history"),
                     prefix + QStringLiteral("-refresh-history"), std::move(refresh));
}

QWidget* openHistoryButton(const QString& prefix, std::function<void()> open) {
    return barButton(ui::MaterialIcons::history, QStringLiteral("History"),
                     prefix + QStringLiteral("-open-history"), std::move(open));
}

}  // namespace tovik::assistant_kit
