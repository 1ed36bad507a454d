#include "rovivod_ai/src/widgets/common/shimmer_loading_text.h"

#include "core/theme/theme_scope.h"

#include <QLinearGradient>
#include <QPainter>

namespace tovik::rovivod_ai {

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

QSize ShimmerLoadingText::sizeHint() const {
    const QFontMetrics fm(font());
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
    const QColor base = theme->scheme.onSurfaceVariant;
    QColor light = theme->scheme.onSurface;
    light.setAlphaF(0.35f);
    const double phase = double(_clock.elapsed() % _periodMs) / _periodMs;
    const double w = std::max(1, width());
    const double centre = -0.3 * w + phase * 1.6 * w;
    QLinearGradient g(centre - 0.3 * w, 0, centre + 0.3 * w, 0);
    g.setColorAt(0, base);
    g.setColorAt(0.5, light);
    g.setColorAt(1, base);
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, _text);
}

}  // namespace tovik::rovivod_ai
