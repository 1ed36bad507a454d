/*
 * Hands one cubit to two layout factories and lets the adaptive widget decide which layout is
 * built. The page itself listens for messages, so they appear over whichever layout is showing. It
 * also ends the cubit: the destructor closes it even if others still hold the shared pointer.
 */
#include "features/gpt_style/presentation/pages/gpt_style_page.h"

#include "features/assistant_kit/presentation/page/theme_rebuild.h"
#include "features/assistant_kit/presentation/page/page_messages.h"
#include "features/gpt_style/presentation/pages/gpt_style_compact_layout.h"
#include "features/gpt_style/presentation/pages/gpt_style_expanded_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"

#include <QVBoxLayout>

namespace tovik::gpt_style {

GptStylePage::GptStylePage(std::shared_ptr<GptStyleCubit> cubit, GptStyleSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("style-page"));
    setAccessibleName(QStringLiteral("Reduz EDO"));
    assistant_kit::rebuildOnThemeChange(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The factories hold their own reference, so they can build a layout at any later time without
    // going through the page.
    auto cubitRef = _cubit;
    auto compact = [cubitRef, seams]() -> QWidget* { return new GptStyleCompactLayout(cubitRef, seams); };
    auto wide = [cubitRef, seams]() -> QWidget* { return new GptStyleExpandedLayout(cubitRef, seams); };
    _adaptive = new ui::AppAdaptiveLayout(compact, wide, wide, this);
    column->addWidget(_adaptive);
    // Both messages of one state are shown, the error first.
    _messages = _cubit->stream().listen([this](const GptStyleState& s) {
        if (assistant_kit::showPageMessages(this, s.errorMessage, s.successMessage)) _cubit->clearMessages();
    });
}

GptStylePage::~GptStylePage() {
    // The listener captures `this`, so it is cancelled before the cubit closes and the members go.
    _messages.cancel();
    (void)_cubit->close();
}

// Null when the adaptive widget has no child or one of another type.
GptStyleLayout* GptStylePage::currentLayout() const {
    return qobject_cast<GptStyleLayout*>(_adaptive->currentChild());
}

}  // namespace tovik::gpt_style
