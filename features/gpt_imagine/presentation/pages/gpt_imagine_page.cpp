#include "features/gpt_imagine/presentation/pages/gpt_imagine_page.h"

#include "features/gpt_imagine/presentation/pages/gpt_imagine_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QVBoxLayout>

namespace tovik::gpt_imagine {

GptImaginePage::GptImaginePage(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("imagine-page"));
    setAccessibleName(QStringLiteral("Vuvazur AZA"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto cubitRef = _cubit;
    auto compact = [cubitRef, seams]() -> QWidget* { return new GptImagineCompactLayout(cubitRef, seams); };
    auto wide = [cubitRef, seams]() -> QWidget* { return new GptImagineExpandedLayout(cubitRef, seams); };
    _adaptive = new ui::AppAdaptiveLayout(compact, wide, wide, this);
    column->addWidget(_adaptive);
    _messages = _cubit->stream().listen([this](const GptImagineState& s) {
        if (s.errorMessage && !s.errorMessage->isEmpty()) {
            ui::TovikSnackBar::showError(this, *s.errorMessage);
            _cubit->clearMessages();
        } else if (s.successMessage && !s.successMessage->isEmpty()) {
            ui::TovikSnackBar::showSuccess(this, *s.successMessage);
            _cubit->clearMessages();
        }
    });
}

GptImaginePage::~GptImaginePage() {
    _messages.cancel();
    (void)_cubit->close();
}

GptImagineLayout* GptImaginePage::currentLayout() const {
    return qobject_cast<GptImagineLayout*>(_adaptive->currentChild());
}

}  // namespace tovik::gpt_imagine
