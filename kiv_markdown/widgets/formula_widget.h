#pragma once

#include "kiv_markdown/widgets/style_sheet.h"

#include <QtWidgets/QWidget>

#include <memory>

// Where formulas come from. The renderer asks the installed factory for a formula widget; until
// the math widget installs its own, a formula shows as its TeX source in a small box.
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

// The stand-in: the source in a rounded box of the monospace font.
class FormulaPlaceholder : public QWidget {
    Q_OBJECT
  public:
    FormulaPlaceholder(QString source, bool display, TextStyle style, QWidget* parent = nullptr);
    const QString& source() const { return _source; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont _font() const;
    QString _source;
    bool _display;
    TextStyle _style;
};

}  // namespace tovik::markdown
