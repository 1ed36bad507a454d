/*
 * Gives the kit's copy pill the doctor page's theme colours and hands it the text to copy, so the
 * behaviour on a tap stays with the base class.
 */
#include "features/gpt_doctor/presentation/result/doctor_copy_button.h"

#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "platform/paint/color_alpha.h"

namespace tovik::gpt_doctor {
namespace {

assistant_kit::CopyPill::Look copyLook(QWidget* ctx) {
    const auto& cs = ui::schemeOf(ctx);
    assistant_kit::CopyPill::Look look;
    look.objectName = QStringLiteral("doctor-copy");
    look.restFill = QColor(Qt::transparent);
    look.border = paint::withAlpha(cs.outline, 0.35);
    look.copiedFill = paint::withAlpha(cs.primary, 0.10);
    look.restInk = cs.onSurfaceVariant;
    look.copiedInk = cs.primary;
    look.inkRestLabel = false;
    return look;
}

}  // namespace

// The lambda holds its own string, so a copy does not depend on the caller's text still existing.
DoctorCopyButton::DoctorCopyButton(QString text, QWidget* ctx)
    : CopyPill([text = std::move(text)] { return text; }, copyLook(ctx)) {}

}  // namespace tovik::gpt_doctor
