/*
 * Assembles the drive page from a shared shell and one cubit. The shell gets a factory that makes
 * a compact or an expanded layout over that same cubit, so both show the same state. A signed-in
 * user's page then starts the first load, while a guest's page hides the adaptive layout and puts
 * a sign-in view in the shell's own layout instead.
 */
#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"

#include "core/routes/app_router.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QLayout>

namespace tovik::gpt_drive {
namespace {

GptDrivePageShell::Options driveShell(const std::shared_ptr<GptDriveCubit>& cubit) {
    GptDrivePageShell::Options o;
    // The lambda holds its own shared_ptr, so the cubit outlives the call and is still there
    // whenever a width change asks for another layout.
    o.makeView = [cubit](bool compact) -> GptDrivePageShell::View* {
        if (compact) return new GptDriveCompactLayout(cubit);
        return new GptDriveExpandedLayout(cubit);
    };
    o.ownMediumView = true;  // the medium width makes its expanded layout anew, as the wide one does
    return o;
}

// In place of the listing for a guest: every drive request needs the account's id, so asking
// would only fail with a session error.
QWidget* signInView(QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("drive-sign-in"));
    auto* column = ui::vbox(view, 0);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Drive");
    bar.macOsTitleBar = true;
    auto* back = new ui::TovikBackButton();
    back->setObjectName(QStringLiteral("drive-back"));
    bar.leading = back;
    column->addWidget(new ui::TovikAppBar(bar, view));
    ui::TovikEmptyWidget::Options o;
    o.icon = ui::TovikIcon::material(ui::MaterialIcons::lock);
    o.title = QStringLiteral("Sign in to use your drive");
    o.message = QStringLiteral("Your files and folders are kept with your account.");
    o.actionLabel = QStringLiteral("Sign in");
    // The router is looked up at the tap, not when the view is built; with no router the tap does
    // nothing.
    o.action = [] {
        if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/login"));
    };
    column->addWidget(new ui::TovikEmptyWidget(o, view), 1);
    return view;
}

}  // namespace

GptDrivePage::GptDrivePage(std::shared_ptr<GptDriveCubit> cubit, int initialTab, bool signedIn,
                           QWidget* parent)
    : GptDrivePageShell(cubit, driveShell(cubit), parent) {
    setObjectName(QStringLiteral("drive-page"));
    setAccessibleName(QStringLiteral("Drive"));
    if (signedIn) {
        holder().loadInitial(initialTab);
        return;
    }
    // A direct-children search cannot pick up an adaptive layout nested deeper. Hiding it, not
    // deleting it, means currentLayout() can still find it on a guest's page.
    if (auto* adaptive = findChild<ui::AppAdaptiveLayout*>(QString(), Qt::FindDirectChildrenOnly))
        adaptive->hide();
    layout()->addWidget(signInView(this));
}

// Null when the page has no adaptive layout, or when its current child is missing or of another
// type, so callers must check.
GptDriveLayout* GptDrivePage::currentLayout() const {
    auto* adaptive = findChild<ui::AppAdaptiveLayout*>(QString(), Qt::FindDirectChildrenOnly);
    return adaptive ? qobject_cast<GptDriveLayout*>(adaptive->currentChild()) : nullptr;
}

}  // namespace tovik::gpt_drive
