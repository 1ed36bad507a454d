#include "kiv_markdown/widgets/formula_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <cmath>

#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/render_math.h"
#include "kiv_markdown/widgets/sideways_block.h"

namespace tovik::markdown {

namespace {

constexpr char16_t kBoldOpen[] = u"\\boldsymbol{";

// Formulas typeset by the math widget. One that cannot be parsed shows its source as written, as
// plain text at the size of the text around it.
class MathFactory final : public FormulaWidgetFactory {
  public:
    QWidget* create(const QString& tex, const QString& source, bool display, const TextStyle& style,
                    QWidget* parent) override {
        latex_ui::Math::Params p;
        p.tex = tex;
        p.displayMode = true;
        p.style.fontSize = style.fontSize;
        p.style.color = style.color;
        p.parseOptions = latex_ui::Math::markdownParseOptions();
        p.direction = Qt::LeftToRight;
        const QString open = QString::fromUtf16(kBoldOpen);
        if (tex != source && tex.startsWith(open))
            p.sourceWindow = std::make_pair(int(open.size()), int(source.size()));
        p.errorBuilder = [source, style](const latex::ParseResult&, QWidget* owner) -> QWidget* {
            auto* label = new QLabel(source, owner);
            label->setTextFormat(Qt::PlainText);
            label->setLayoutDirection(Qt::LeftToRight);
            QFont f = label->font();
            // The formula's size is a fifth larger than the text's; the source takes the text's.
            f.setPixelSize(std::max(1, int(std::lround(style.fontSize.value_or(16.8) / 1.2))));
            label->setFont(f);
            if (style.color) {
                QPalette pal = label->palette();
                pal.setColor(QPalette::WindowText, *style.color);
                label->setPalette(pal);
            }
            return label;
        };
        auto* math = new latex_ui::Math(std::move(p), display ? nullptr : parent);
        if (auto* render = math->renderObject()) {
            // The text's selection colour, light enough that the formula's ink shows through.
            QColor selection = (parent ? parent->palette() : math->palette()).color(QPalette::Highlight);
            selection.setAlphaF(0.4);
            render->setSelectionColor(selection);
        }
        if (!display) {
            // Inline formulas sit on the text's baseline with their depth below it.
            math->setProperty("textBaseline", math->baseline());
            return math;
        }
        return new DisplayFormula(math, parent);
    }
};

std::shared_ptr<FormulaWidgetFactory>& factorySlot() {
    static std::shared_ptr<FormulaWidgetFactory> factory = std::make_shared<MathFactory>();
    return factory;
}

}  // namespace

DisplayFormula::DisplayFormula(QWidget* formula, QWidget* parent) : QScrollArea(parent), _formula(formula) {
    holdSideways(this, formula, kScrollBar);
    setAccessibleName(formula->accessibleName());
}

int DisplayFormula::heightForWidth(int width) const {
    const QSize f = _formula->sizeHint();
    return f.height() + (f.width() > width ? kScrollBar : 0);
}

QSize DisplayFormula::sizeHint() const {
    return _formula->sizeHint();
}

void DisplayFormula::resizeEvent(QResizeEvent* event) {
    const bool wide = _formula->sizeHint().width() > event->size().width();
    if (wide != _wide) {
        _wide = wide;
        setViewportMargins(0, 0, 0, wide ? kScrollBar : 0);
    }
    QScrollArea::resizeEvent(event);
}

void setFormulaWidgetFactory(std::shared_ptr<FormulaWidgetFactory> factory) {
    factorySlot() = factory ? std::move(factory) : std::make_shared<MathFactory>();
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
