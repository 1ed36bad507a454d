#include "features/gpt_style/presentation/pages/gpt_style_page.h"

#include "features/gpt_style/presentation/pages/gpt_style_compact_layout.h"
#include "features/gpt_style/presentation/pages/gpt_style_expanded_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QVBoxLayout>

namespace tovik::gpt_style {

GptStylePage::GptStylePage(std::shared_ptr<GptStyleCubit> cubit, GptStyleSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("style-page"));
    setAccessibleName(QStringLiteral("Reduz EDO"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto cubitRef = _cubit;
    auto compact = [cubitRef, seams]() -> QWidget* { return new GptStyleCompactLayout(cubitRef, seams); };
    auto wide = [cubitRef, seams]() -> QWidget* { return new GptStyleExpandedLayout(cubitRef, seams); };
    _adaptive = new ui::AppAdaptiveLayout(compact, wide, wide, this);
    column->addWidget(_adaptive);
    // Both messages of one state are shown, the error first.
    _messages = _cubit->stream().listen([this](const GptStyleState& s) {
        const bool error = s.errorMessage && !s.errorMessage->isEmpty();
        const bool success = s.successMessage && !s.successMessage->isEmpty();
        if (error) ui::TovikSnackBar::showError(this, *s.errorMessage);
        if (success) ui::TovikSnackBar::showSuccess(this, *s.successMessage);
        if (error || success) _cubit->clearMessages();
    });
}

GptStylePage::~GptStylePage() {
    _messages.cancel();
    (void)_cubit->close();
}

GptStyleLayout* GptStylePage::currentLayout() const {
    return qobject_cast<GptStyleLayout*>(_adaptive->currentChild());
}

}  // namespace tovik::gpt_style
