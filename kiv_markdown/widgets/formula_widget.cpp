#include "kiv_markdown/widgets/formula_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace tovik::markdown {

namespace {

class PlaceholderFactory final : public FormulaWidgetFactory {
  public:
    QWidget* create(const QString&, const QString& source, bool display, const TextStyle& style,
                    QWidget* parent) override {
        return new FormulaPlaceholder(source, display, style, parent);
    }
};

std::shared_ptr<FormulaWidgetFactory>& factorySlot() {
    static std::shared_ptr<FormulaWidgetFactory> factory = std::make_shared<PlaceholderFactory>();
    return factory;
}

}  // namespace

void setFormulaWidgetFactory(std::shared_ptr<FormulaWidgetFactory> factory) {
    factorySlot() = factory ? std::move(factory) : std::make_shared<PlaceholderFactory>();
}

FormulaWidgetFactory& formulaWidgetFactory() {
    return *factorySlot();
}

FormulaPlaceholder::FormulaPlaceholder(QString source, bool display, TextStyle style, QWidget* parent)
    : QWidget(parent), _source(std::move(source)), _display(display), _style(std::move(style)) {
    setAccessibleName(_source);
    setToolTip(_source);
}

QFont FormulaPlaceholder::_font() const {
    QFont f(QStringLiteral("JetBrains Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(std::max(1, int(std::lround(_style.fontSize.value_or(14) * 0.9))));
    return f;
}

QSize FormulaPlaceholder::sizeHint() const {
    const QFontMetricsF m(_font());
    return {int(std::ceil(m.horizontalAdvance(_source) + 12)),
            int(std::ceil(m.height() + (_display ? 12 : 4)))};
}

void FormulaPlaceholder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = _style.color.value_or(palette().color(QPalette::WindowText));
    QColor fill = ink;
    fill.setAlphaF(0.07f);
    QColor line = ink;
    line.setAlphaF(0.3f);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(box, fill);
    p.setPen(QPen(line, 1, Qt::DashLine));
    p.drawPath(box);
    p.setFont(_font());
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter, _source);
}

}  // namespace tovik::markdown
