/*
 * Draws one line of text with a moving three-stop gradient as its pen. A clock started at
 * construction gives the phase, and the timer only asks for repaints, so a late tick skips ahead
 * instead of slowing the sweep. The timer runs between the show and hide events.
 */
#include "rovivod_ai/src/widgets/common/shimmer_loading_text.h"

#include "core/theme/theme_scope.h"

#include <QLinearGradient>
#include <QPainter>

namespace tovik::rovivod_ai {

// A period below 1 is raised to 1, since painting takes the clock modulo it.
ShimmerLoadingText::ShimmerLoadingText(QString text, int periodMs, QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _periodMs(std::max(1, periodMs)) {
    setAccessibleName(_text);
    _tick.setInterval(33);
    connect(&_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    _clock.start();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ShimmerLoadingText::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

namespace {
QFont shimmerFont(const QWidget* w) {
    QFont f = w->font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    return f;
}
}  // namespace

std::pair<double, double> ShimmerLoadingText::sweepAt(double t) {
    // At t = 0 the span is -2.15 to -0.65 and at t = 1 it is 1.65 to 3.15, so the peak starts and
    // ends outside the text.
    const double v = 3.8 * t - 1.4;
    return {v - 0.75, v + 0.75};
}

QSize ShimmerLoadingText::sizeHint() const {
    const QFontMetrics fm(shimmerFont(this));
    return {fm.horizontalAdvance(_text) + 2, fm.height() + 4};
}

void ShimmerLoadingText::showEvent(QShowEvent*) {
    _tick.start();
}

void ShimmerLoadingText::hideEvent(QHideEvent*) {
    _tick.stop();
}

void ShimmerLoadingText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto theme = core::ThemeScope::refOf(this);
    const QColor variant =
        theme->scheme.onSurfaceVariant.isValid() ? theme->scheme.onSurfaceVariant : theme->scheme.onSurface;
    QColor base = variant;
    base.setAlphaF(0.5f);
    const QColor highlight = theme->scheme.onSurface;
    const double t = double(_clock.elapsed() % _periodMs) / _periodMs;
    const auto [from, to] = sweepAt(t);
    // Alignment units to pixels of the text's box.
    const double w = std::max(1, width());
    // -1 maps to 0 and +1 to w: at a width of 200, -0.65 lands on 35.
    const auto x = [w](double a) { return (a + 1) / 2 * w; };
    QLinearGradient g(x(from), 0, x(to), 0);
    g.setColorAt(0, base);
    g.setColorAt(0.5, highlight);
    g.setColorAt(1, base);
    p.setFont(shimmerFont(this));
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, _text);
}

}  // namespace tovik::rovivod_ai
