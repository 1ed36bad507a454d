/*
 * Draws a round button: a disc with a glyph in it and an optional label of several lines
 * underneath. The constructor and later changes both go through setLook, which fixes the widget's
 * size from the label's line count, and paintEvent places the lines with the same constants.
 * Clicking and checking are left to QAbstractButton, with Enter added.
 */
#include "ui_kit/components/buttons/tovik_round_button.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QKeyEvent>
#include <QPainter>

namespace tovik::ui {
namespace {

constexpr int kLabelLine = 16, kLabelGap = 6;

AppTextStyle labelStyle() {
    return AppTypography::textStyle(500, 12, 1.2, 0);
}

}  // namespace

TovikRoundButton::TovikRoundButton(QString label, char32_t glyph, Look look, int disc, QWidget* parent)
    : QAbstractButton(parent), _glyph(glyph), _look(look), _disc(disc) {
    setCheckable(look == Look::toggle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Last, because the size it fixes depends on the disc set above.
    setLook(std::move(label), glyph);
}

void TovikRoundButton::setLook(QString label, char32_t glyph) {
    _glyph = glyph;
    setText(label);
    // A screen reader gets the label as one line.
    setAccessibleName(QString(label).replace(u'\n', u' '));
    setFixedSize(sizeHint());
    update();
}

int TovikRoundButton::labelLines() const {
    // An empty label counts as no lines, though splitting it in paintEvent still yields one empty
    // string.
    return text().isEmpty() ? 0 : int(text().count(u'\n')) + 1;
}

QSize TovikRoundButton::sizeHint() const {
    const int lines = labelLines();
    // A 56 px disc with two lines gives 80 x 94: 56 + 6 + 2 * 16 high, with 80 as the least width.
    return {std::max(_disc + 16, 80), _disc + (lines ? kLabelGap + lines * kLabelLine : 0)};
}

void TovikRoundButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TovikRoundButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = core::ThemeScope::of(this).scheme;
    const QRectF disc((width() - _disc) / 2.0, 0, _disc, _disc);
    QColor fill = s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface;
    QColor ink = s.onSurface;
    QPen border(Qt::NoPen);
    switch (_look) {
        case Look::danger:
            fill = QColor(0xd9, 0x30, 0x25);
            ink = Qt::white;
            break;
        case Look::outlined:
            fill = Qt::transparent;
            border = QPen(s.outlineVariant.isValid() ? s.outlineVariant : s.outline, 1);
            break;
        case Look::toggle:
            // The primary container's tint (the themes set no container role of their own).
            if (isChecked()) {
                fill = paint::withAlpha(s.primary, 0.18);
                ink = s.primary;
            }
            break;
        case Look::filled:
            break;
    }
    // Darkening a fully transparent fill would show nothing, so an unfilled disc gets a faint tint
    // when pressed.
    if (isDown()) fill = fill.alpha() ? fill.darker(112) : paint::withAlpha(s.onSurface, 0.08);
    else if (underMouse() && _look == Look::outlined) fill = paint::withAlpha(s.onSurface, 0.04);
    p.setPen(border);
    p.setBrush(fill);
    // The half pixel keeps the 1 px border from being cut off at the widget's edge.
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    // The glyph takes two fifths of the disc: 22 px in a disc of 56.
    TovikIcon::material(_glyph).paint(p, disc, std::round(_disc * 0.4), ink);
    const QStringList lines = text().split(u'\n');
    for (int i = 0; i < labelLines(); ++i)
        paintSingleLine(p, QRectF(0, _disc + kLabelGap + i * kLabelLine, width(), kLabelLine), lines[i],
                        labelStyle(), s.onSurface);
}

}  // namespace tovik::ui
