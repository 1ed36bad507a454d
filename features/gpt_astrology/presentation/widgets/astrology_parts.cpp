/*
 * Turns texts, colours and callbacks into finished widgets and keeps no state of its own. Each
 * builder returns a new widget without a parent, so the caller has to place it in a layout or give
 * it an owner. Texts and colours are taken once, while building, so a view shows a change by
 * building again.
 */
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"

#include "core/validators/app_input_formatters.h"
#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QLabel>
#include <QScrollArea>

namespace tovik::gpt_astrology {

using Tab = AstrologyTabType;

// Numerology has no case of its own and takes the default, so a kind added to the enum would show
// numerology's symbol until it gets a case here and in categoryColor.
char32_t tabGlyph(Tab t) {
    switch (t) {
        case Tab::natalChart:
            return 0xe87a;
        case Tab::compatibility:
            return 0xe87d;
        case Tab::tarotPredictions:
            return 0xe41d;
        default:
            return 0xea5f;
    }
}

QColor categoryColor(Tab t) {
    switch (t) {
        case Tab::natalChart:
            return kIndigo;
        case Tab::compatibility:
            return kPink;
        case Tab::tarotPredictions:
            return kAmber;
        default:
            return kViolet;
    }
}

// The format is set to plain because a QLabel otherwise guesses, and would render a text that
// looks like HTML. color.name() has the form #rrggbb, so any alpha in the colour is dropped.
QLabel* plain(const QString& t, const QColor& color, int size) {
    auto* l = new QLabel(t);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(color.name()).arg(size));
    return l;
}

// The card's own margin is zeroed, which leaves the spacing around it to the layout it is put in.
QWidget* card(QWidget* body, const QString& name, QMargins padding) {
    ui::TovikCard::Options o;
    o.margin = QMargins();
    o.padding = padding;
    auto* c = new ui::TovikCard(body, o);
    c->setObjectName(name);
    return c;
}

QWidget* emptyState(const QString& title, const QString& message, const QString& name, char32_t icon,
                    std::optional<QString> action, std::function<void()> onAction) {
    ui::TovikEmptyWidget::Options o;
    o.title = title;
    o.message = message;
    o.icon = ui::TovikIcon::material(icon);
    o.actionLabel = std::move(action);
    o.action = std::move(onAction);
    auto* e = new ui::TovikEmptyWidget(o);
    e->setObjectName(name);
    e->setMaximumWidth(420);
    return e;
}

// Busy wins over `enabled`: while a request runs the button shows busyLabel, loses its arrow and
// cannot be pressed, which keeps a second tap from submitting again.
QWidget* submitButton(const QString& idle, const QString& busyLabel, bool busy, bool enabled,
                      std::function<void()> onTap, const QString& name) {
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    if (!busy) o.suffix = ui::TovikIcon::material(glyph::arrowForwardRounded);
    auto* b = ui::TovikAppButton::elevated(busy ? busyLabel : idle, std::move(onTap), o);
    b->setObjectName(name);
    b->setEnabled(enabled && !busy);
    return b;
}

// `ctx` is only read for its colour scheme and does not become the parent. The title takes all the
// spare width, which pushes `trailing` to the far edge; null leaves it out.
QWidget* headingRow(QWidget* ctx, char32_t g, const QString& title, QWidget* trailing) {
    const auto& cs = ui::schemeOf(ctx);
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 6);
    r->addWidget(new ui::GlyphView(g, 16, cs.onSurfaceVariant));
    r->addWidget(assistant_kit::assistantText(title, 13, 600, cs.onSurface, 1), 1);
    if (trailing) r->addWidget(trailing);
    return row;
}

QWidget* formTitle(QWidget* ctx, const QString& title, const QString& description) {
    const auto& cs = ui::schemeOf(ctx);
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 4);
    l->addWidget(assistant_kit::assistantText(title, 18, 700, cs.onSurface, 2));
    l->addWidget(assistant_kit::assistantText(description, 13, 400, cs.onSurfaceVariant, 3));
    return w;
}

// Limits the characters, not the value: with a max of 2 the box still accepts 99 or stays empty,
// so range checks belong to whoever reads it.
ui::TovikInputField* digitBox(const QString& hint, int max, const QString& name) {
    ui::TovikInputField::Options o;
    o.hintText = hint;
    o.keyboardType = ui::KeyboardType::number;
    o.inputFormatters = {core::AppInputFormatters::allowOnly(QStringLiteral("[0-9]")),
                         core::AppInputFormatters::lengthLimit(max)};
    o.textAlign = Qt::AlignHCenter;
    auto* f = new ui::TovikInputField(o);
    f->setObjectName(name);
    return f;
}

}  // namespace tovik::gpt_astrology
