#include "kiv_markdown/widgets/formula_widget.h"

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

}  // namespace tovik::markdown
