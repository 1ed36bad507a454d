#pragma once
// The Analysis tab of the symbol page: the analysts' price targets as four values over a bar on
// which the price and the average are marked, then the research reports, each opening in the
// in-app web page.
#include "features/gpt_stock/domain/stock_entities.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace tovik::gpt_stock {

// Where `value` sits on a bar from `low` to `high`: -1 at the left end, 1 at the right end.
// Without a range (high <= low) a positive value is measured against the high alone, and any
// positive value sits at the right end when there is no high either.
double gptStockTargetPosition(double high, double low, double value);

// Green when the average (the price when there is none) reaches the high target or is not below
// the price; red otherwise.
QColor gptStockAverageColor(std::optional<double> average, double price, std::optional<double> high);

// A ring 14 across, 2 wide in its colour, filled with the page's background.
class GptStockTargetMarker : public QWidget {
    Q_OBJECT
  public:
    explicit GptStockTargetMarker(QColor color, QWidget* parent = nullptr);
    const QColor& color() const { return _color; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QColor _color;
};

// `currentPrice` is the page's price, 0 when it knows none; the record's own price stands in then.
QWidget* gptStockAnalysisTabContent(const std::optional<StockAnalysis>& analysis, double currentPrice,
                                    bool isLoading, bool inCard);

}  // namespace tovik::gpt_stock
