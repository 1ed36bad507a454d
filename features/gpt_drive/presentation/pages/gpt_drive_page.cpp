#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"

#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"

namespace tovik::gpt_drive {
namespace {

GptDrivePageShell::Options driveShell(const std::shared_ptr<GptDriveCubit>& cubit) {
    GptDrivePageShell::Options o;
    o.makeView = [cubit](bool compact) -> GptDrivePageShell::View* {
        if (compact) return new GptDriveCompactLayout(cubit);
        return new GptDriveExpandedLayout(cubit);
    };
    o.ownMediumView = true;  // the medium width makes its expanded layout anew, as the wide one does
    return o;
}

}  // namespace

GptDrivePage::GptDrivePage(std::shared_ptr<GptDriveCubit> cubit, int initialTab, QWidget* parent)
    : GptDrivePageShell(cubit, driveShell(cubit), parent) {
    setObjectName(QStringLiteral("drive-page"));
    setAccessibleName(QStringLiteral("Drive"));
    holder().loadInitial(initialTab);
}

GptDriveLayout* GptDrivePage::currentLayout() const {
    auto* adaptive = findChild<ui::AppAdaptiveLayout*>(QString(), Qt::FindDirectChildrenOnly);
    return adaptive ? qobject_cast<GptDriveLayout*>(adaptive->currentChild()) : nullptr;
}

}  // namespace tovik::gpt_drive
