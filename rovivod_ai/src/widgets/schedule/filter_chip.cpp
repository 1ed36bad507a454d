/*
 * Paints and sizes a pill-shaped chip, and lays a set of chips out in wrapping rows. A click does
 * not change the selected state here; the owner listens to the button's signals and calls
 * setSelected. A new count changes the chip's size hint, and the layout request that follows makes
 * ChipWrap place its chips again. ChipWrap measures and moves chips through the single routine
 * place, so the height it reports and the rows it draws agree.
 */
#include "rovivod_ai/src/widgets/schedule/filter_chip.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPainter>
#include <QEvent>
#include <QPainterPath>

namespace tovik::rovivod_ai {

namespace {
constexpr int kDot = 7;
}

FilterChip::FilterChip(QString label, Look look, QWidget* parent)
    : QAbstractButton(parent), _label(std::move(label)), _look(look) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilterChip::setSelected(bool selected) {
    if (_selected == selected) return;
    _selected = selected;
    update();
}

void FilterChip::setCount(std::optional<int> count) {
    if (_count == count) return;
    _count = count;
    // The caption's width feeds sizeHint, so a parent must hear of it; setSelected skips this
    // because selection leaves the size alone.
    updateGeometry();
    update();
}

QString FilterChip::caption() const {
    // Tests whether a count is set, not its value, so a count of 0 still shows as "(0)".
    return _count ? QStringLiteral("%1 (%2)").arg(_label).arg(*_count) : _label;
}

QSize FilterChip::sizeHint() const {
    const ui::AppTextStyle style = chat::chatTextStyle(this, 12, 600, QColor());
    // 24 is the 12 px padding on both sides, and the dot adds 7 + 6 = 13. A 40.2 px caption with a
    // dot gives 77.2, rounded up to 78 so the text is not cut. paintEvent uses the same numbers.
    const double w = ui::textWidth(caption(), style) + 24 + (_look.dot ? kDot + 6 : 0);
    return {int(std::ceil(w)), 30};
}

void FilterChip::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    paint::SmoothPainter p(this);
    // The half-pixel inset centres the 1 px outline on whole pixels, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor fill = _selected ? _look.selectedFill : QColor(Qt::transparent);
    // Only a selected fill is dimmed: setAlphaF on the transparent colour would turn it into
    // half-opaque black.
    if (!isEnabled() && _selected) fill.setAlphaF(0.5f);
    p.fillPath(pill, fill);
    if (!_selected) p.strokePath(pill, QPen(scheme.outlineVariant, 1));
    QColor ink = _selected ? scheme.onPrimary : scheme.onSurface;
    if (!isEnabled()) ink.setAlphaF(0.5f);
    double x = 12;
    if (_look.dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(_selected ? scheme.onPrimary : *_look.dot);
        p.drawEllipse(QRectF(x, (height() - kDot) / 2.0, kDot, kDot));
        x += kDot + 6;
    }
    const ui::AppTextStyle style = chat::chatTextStyle(this, 12, 600, ink);
    ui::paintSingleLine(p, QRectF(x, 0, width() - x - 12, height()), caption(), style, ink, Qt::AlignVCenter | Qt::AlignLeft);
}

}  // namespace tovik::rovivod_ai

namespace tovik::rovivod_ai {

void ChipWrap::addChip(QWidget* chip) {
    chip->setParent(this);
    _chips << chip;
    updateGeometry();
}

int ChipWrap::place(int width, bool apply) const {
    int x = 0, y = 0, line = 0;
    // With width 200, spacing 6 and 30 px high chips of 80, 90 and 60, the first two sit at x 0
    // and 86; the third would end at 182 + 60 = 242, so it starts a line at y 36 and the result is
    // 66. The x > 0 test keeps a chip wider than the line from leaving an empty row above it.
    for (QWidget* c : _chips) {
        const QSize s = c->sizeHint();
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += line + _spacing;
            line = 0;
        }
        if (apply) c->setGeometry(x, y, std::min(s.width(), width), s.height());
        x += s.width() + _spacing;
        line = std::max(line, s.height());
    }
    return y + line;
}

int ChipWrap::heightForWidth(int width) const { return place(width, false); }

QSize ChipWrap::sizeHint() const {
    int w = 0;
    // Counts a gap after each chip, the last included, so everything fits on one line at this
    // width.
    for (QWidget* c : _chips) w += c->sizeHint().width() + _spacing;
    return {w, place(w, false)};
}

QSize ChipWrap::minimumSizeHint() const { return {0, place(width() > 0 ? width() : 200, false)}; }

bool ChipWrap::event(QEvent* e) {
    // A chip's caption grew or shrank (its count): lay the chips out again.
    if (e->type() == QEvent::LayoutRequest) {
        place(width(), true);
        updateGeometry();
    }
    return QWidget::event(e);
}

void ChipWrap::resizeEvent(QResizeEvent*) {
    place(width(), true);
    if (minimumHeight() != heightForWidth(width())) setMinimumHeight(heightForWidth(width()));
}

}  // namespace tovik::rovivod_ai
