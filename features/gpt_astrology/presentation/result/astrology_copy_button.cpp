/*
 * Dresses the shared copy pill for astrology results; the behaviour stays in CopyPill, and this
 * code gives it colours, texts and an object name.
 */
#include "features/gpt_astrology/presentation/result/astrology_copy_button.h"

#include "core/theme/theme_tokens.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "platform/paint/color_alpha.h"

namespace tovik::gpt_astrology {
namespace {

// Reads the theme from `ctx` once, while the button is being constructed, because the base class
// needs the finished look before the button itself exists.
assistant_kit::CopyPill::Look copyLook(QWidget* ctx) {
    const auto& cs = ui::schemeOf(ctx);
    const QColor green = core::tokens::color::statusGreen;
    assistant_kit::CopyPill::Look look;
    look.objectName = QStringLiteral("astro-copy");
    look.restFill = paint::withAlpha(cs.onSurfaceVariant, 0.06);
    look.copiedFill = paint::withAlpha(green, 0.12);
    look.restInk = cs.primary;
    look.copiedInk = green;
    look.copiedLabel = QStringLiteral("Copied!");
    look.labelWeight = 600;
    look.pop = true;
    look.snackMessage = QStringLiteral("Reading copied to clipboard!");
    return look;
}

}  // namespace

AstrologyCopyButton::AstrologyCopyButton(std::function<QString()> copyText, QWidget* ctx)
    : CopyPill(std::move(copyText), copyLook(ctx)) {}

}  // namespace tovik::gpt_astrology
