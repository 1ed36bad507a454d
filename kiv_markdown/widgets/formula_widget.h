#pragma once

#include "kiv_markdown/widgets/style_sheet.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <memory>

// Where formulas come from. The renderer asks the installed factory for a formula widget; the
// default one typesets with the math widget, and tests may install their own.
namespace tovik::markdown {

class FormulaWidgetFactory {
  public:
    virtual ~FormulaWidgetFactory() = default;
    // tex is what to typeset (bold runs wrap it in \boldsymbol{}); source is the formula as
    // written, shown when it cannot be typeset. style carries the colour and the size.
    virtual QWidget* create(const QString& tex, const QString& source, bool display, const TextStyle& style,
                            QWidget* parent) = 0;
};

void setFormulaWidgetFactory(std::shared_ptr<FormulaWidgetFactory> factory);
FormulaWidgetFactory& formulaWidgetFactory();

// A display formula wider than its column scrolls sideways, like a table, instead of being cut
// off; the 8-pixel scroll bar appears under it only then.
class DisplayFormula : public QScrollArea {
    Q_OBJECT
  public:
    static constexpr int kScrollBar = 8;
    explicit DisplayFormula(QWidget* formula, QWidget* parent = nullptr);
    QWidget* formula() const { return _formula; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* _formula;
    bool _wide = false;
};

}  // namespace tovik::markdown
