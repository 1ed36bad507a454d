#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"

#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QVBoxLayout>

namespace tovik::gpt_drive {

GptDrivePage::GptDrivePage(std::shared_ptr<GptDriveCubit> cubit, int initialTab, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("drive-page"));
    setAccessibleName(QStringLiteral("Drive"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto cubitRef = _cubit;
    auto compact = [cubitRef]() -> QWidget* { return new GptDriveCompactLayout(cubitRef); };
    auto wide = [cubitRef]() -> QWidget* { return new GptDriveExpandedLayout(cubitRef); };
    _adaptive = new ui::AppAdaptiveLayout(compact, wide, wide, this);
    column->addWidget(_adaptive);
    _messages = _cubit->stream().listen([this](const GptDriveState& s) {
        if (s.errorMessage && !s.errorMessage->isEmpty()) {
            ui::TovikSnackBar::showError(this, *s.errorMessage);
            _cubit->clearMessages();
        }
        if (s.successMessage && !s.successMessage->isEmpty()) {
            ui::TovikSnackBar::showSuccess(this, *s.successMessage);
            _cubit->clearMessages();
        }
    });
    _cubit->loadInitial(initialTab);
}

GptDrivePage::~GptDrivePage() {
    _messages.cancel();
    (void)_cubit->close();
}

GptDriveLayout* GptDrivePage::currentLayout() const {
    return qobject_cast<GptDriveLayout*>(_adaptive->currentChild());
}

}  // namespace tovik::gpt_drive
