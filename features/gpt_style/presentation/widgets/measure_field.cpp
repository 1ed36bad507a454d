/*
 * Hides the cursor that QLineEdit would draw and paints a coloured one over the finished field.
 * Focus, text and cursor changes all pass through restartBlink, which sets the visible phase and
 * the timer that paintEvent depends on.
 */
#include "features/gpt_style/presentation/widgets/measure_field.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>

namespace tovik::gpt_style {
namespace {

// QLineEdit draws its cursor with the text's pen; at no width it draws none, and the field draws
// its own.
class NoTextCursor : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

MeasureField::MeasureField(const QString& text, QColor cursor, QWidget* parent)
    : QLineEdit(text, parent), _colour(cursor) {
    auto* style = new NoTextCursor;
    // setStyle doesn't take ownership, so the style is made a child of the field and goes away
    // with it.
    style->setParent(this);
    setStyle(style);
    connect(&_blink, &QTimer::timeout, this, [this] {
        _on = !_on;
        update();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartBlink(); });
    connect(this, &QLineEdit::textChanged, this, [this] { restartBlink(); });
}

void MeasureField::restartBlink() {
    // Starting in the visible phase keeps the cursor in sight while the user types or moves it.
    _on = hasFocus();
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a full on and off cycle, so 1000 ms gives a toggle every 500 ms. At
    // zero or below blinking is off and the cursor stays steady.
    if (_on && flash > 0)
        _blink.start(flash / 2);
    else
        _blink.stop();
    update();
}

void MeasureField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    restartBlink();
}

void MeasureField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    restartBlink();
}

void MeasureField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!cursorShown() || hasSelectedText()) return;
    // cursorRect() reaches 5 px to the left of the cursor's position.
    const QRect around = cursorRect();
    QPainter p(this);
    // Starting 4 px in, the 2 px bar covers the pixel before the cursor's position and the one at
    // it.
    p.fillRect(QRect(around.left() + 4, around.top(), 2, around.height()), _colour);
}

}  // namespace tovik::gpt_style
