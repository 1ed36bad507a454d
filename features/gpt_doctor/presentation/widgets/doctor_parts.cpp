/*
 * Builds the small widgets that the doctor views have in common and maps each kind to its colour
 * and symbol through one table. The builders keep no state: a view calls them again when its
 * content changes and puts the returned widget into its own layout. Object names are set here or
 * passed in, so views and tests can find the parts.
 */
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"

#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QScrollArea>

namespace tovik::gpt_doctor {

using T = DoctorAnalysisType;
using ui::RoundPanel;

namespace {

struct KindLook {
    QColor color;  // on a record's card
    char32_t glyph;
};

const KindLook& lookOf(T t) {
    // By DoctorAnalysisType's order.
    static const KindLook kLooks[] = {
        {QColor(0x10, 0xB9, 0x81), glyph::health},
        {QColor(0xE1, 0x1D, 0x48), glyph::bloodtype},
        {QColor(0x63, 0x66, 0xF1), glyph::scanner},
    };
    // The kind's number is the row, so a kind added to the enum needs a row here at the same
    // position, and reordering the enum means reordering the table.
    return kLooks[int(t)];
}

}  // namespace

QColor categoryColor(T t) {
    return lookOf(t).color;
}

char32_t kindGlyph(T t) {
    return lookOf(t).glyph;
}

using ui::RoundPanel;
using Tap = ui::TapFilter;

// ctx only supplies the theme and does not become the parent. The row is returned without one, so
// the caller has to add it to a layout or another widget.
QWidget* header(QWidget* ctx, char32_t g, const QString& title, const QString& line, QWidget* trailing) {
    const auto& cs = ui::schemeOf(ctx);
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 12);
    r->addWidget(assistant_kit::iconTile(g, 40, 22, cs.primary, paint::withAlpha(cs.primary, 0.12)), 0,
                 Qt::AlignTop);
    auto* texts = new QWidget;
    auto* t = ui::vbox(texts, 2);
    t->addWidget(assistant_kit::assistantText(title, 16, 600, cs.onSurface, 2));
    t->addWidget(assistant_kit::assistantText(line, 13, 400, cs.onSurfaceVariant, 3));
    // The texts take all spare width, which keeps the tile at the left edge and pushes the
    // trailing widget to the right one.
    r->addWidget(texts, 1);
    if (trailing) r->addWidget(trailing, 0, Qt::AlignTop);
    return row;
}

QWidget* card(QWidget* body, const QString& name) {
    ui::TovikCard::Options o;
    o.margin = QMargins();
    auto* c = new ui::TovikCard(body, o);
    c->setObjectName(name);
    return c;
}

// The start button: its label, or while busy the busy label beside a spinner, disabled.
QWidget* startButton(const QString& idle, const QString& busyLabel, char32_t g, bool busy,
                     std::function<void()> onTap, const QString& name) {
    auto* host = new QWidget;
    auto* r = ui::hbox(host, 8);
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    // The spinner stands in for the symbol while busy, so the two are not shown together.
    if (!busy) o.prefix = ui::TovikIcon::material(g);
    auto* b = ui::TovikAppButton::elevated(busy ? busyLabel : idle, std::move(onTap), o);
    b->setObjectName(name);
    // Disabling the button keeps a second tap from starting the same request again while the first
    // one runs.
    b->setEnabled(!busy);
    if (busy) r->addWidget(new ui::TovikSpinner(9));
    r->addWidget(b, 1);
    return host;
}

QWidget* emptyState(const QString& title, const QString& message, const QString& name,
                    std::optional<QString> action, std::function<void()> onAction) {
    ui::TovikEmptyWidget::Options o;
    o.title = title;
    o.message = message;
    o.actionLabel = std::move(action);
    o.action = std::move(onAction);
    auto* e = new ui::TovikEmptyWidget(o);
    e->setObjectName(name);
    return e;
}

// DoctorSegments names its own dot the same, so a lookup by object name works with either kind of
// switch.
assistant_kit::SegmentMark resultDot(bool shown) {
    return {.dot = shown, .dotObjectName = QStringLiteral("doctor-result-dot")};
}

}  // namespace tovik::gpt_doctor
