/*
 * Turns one server result into a card. The raw text is cleaned once at the top of makeBody, and
 * the copy pill and the label below it both take that cleaned string. The card base class gets the
 * finished body, and the colours come from the theme of the context widget.
 */
#include "features/gpt_doctor/presentation/result/doctor_result_view.h"

#include "features/gpt_doctor/presentation/doctor_format.h"
#include "features/gpt_doctor/presentation/result/doctor_copy_button.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QLabel>

namespace tovik::gpt_doctor {

using T = DoctorAnalysisType;
using ui::RoundPanel;

QString resultTitle(T t) {
    switch (t) {
        case T::bloodReport:
            return QStringLiteral("Blood Report Analysis");
        case T::xrayReport:
            return QStringLiteral("X-Ray Report Analysis");
        // The prompt kind and a value without a case of its own end up here, so the card has a
        // title for whatever it is given.
        default:
            return QStringLiteral("Health Assistant Assessment");
    }
}

// The base class needs the body before this object is fully constructed, which is why makeBody is
// static and takes its theme from ctx instead of from this card.
DoctorResultView::DoctorResultView(const QString& result, const QString& title, T kind, QWidget* ctx)
    : ui::TovikCard(makeBody(result, title, kind, ctx), [] {
          ui::TovikCard::Options o;
          o.margin = QMargins();
          return o;
      }()) {
    setObjectName(QStringLiteral("doctor-result"));
}

QWidget* DoctorResultView::makeBody(const QString& result, const QString& title, T kind, QWidget* ctx) {
    const auto& cs = ui::schemeOf(ctx);
    // Cleaning before both uses keeps the copied text equal to the shown one. The fallback line
    // for an empty text is set on the label only, so it is not what the pill copies.
    const QString text = cleanContent(result);
    auto* body = new QWidget;
    auto* l = ui::vbox(body, 14);
    l->addWidget(header(ctx, kindGlyph(kind), title, QStringLiteral("AI Diagnostic Insights"),
                        new DoctorCopyButton(text, ctx)));
    auto* notice = new RoundPanel(paint::withAlpha(cs.primary, 0.08), paint::withAlpha(cs.primary, 0.25), 12);
    auto* nl = ui::hbox(notice, 8, QMargins(12, 10, 12, 10));
    nl->addWidget(new ui::GlyphView(glyph::info, 18, cs.primary), 0, Qt::AlignTop);
    nl->addWidget(assistant_kit::assistantText(
                      QStringLiteral(
                          "Educational & informational analysis only. Always consult a licensed physician or "
                          "medical provider for clinical decisions."),
                      12, 500, cs.onSurface),
                  1);
    l->addWidget(notice);
    auto* content =
        new RoundPanel(paint::withAlpha(cs.surfaceContainerLow, 0.6), paint::withAlpha(cs.outline, 0.2), 12);
    auto* cl = ui::vbox(content, 0, QMargins(14, 12, 14, 12));
    // Plain text: the result is the server's, never markup to render.
    auto* shown = new QLabel(text.isEmpty() ? QStringLiteral("No analysis content available.") : text);
    shown->setObjectName(QStringLiteral("doctor-result-text"));
    // A QLabel left on its default format guesses from the content and would render text that
    // looks like HTML.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cl->addWidget(shown);
    l->addWidget(content);
    return body;
}

}  // namespace tovik::gpt_doctor
