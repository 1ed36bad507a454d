#pragma once
// The price card: title, range picker, price with its change, and the trend-coloured area of the
// chart's values (our natural spline, sampled) over a dashed line at the first value. Fewer than
// two values give the empty card; while loading, a placeholder of the same size.
#include "features/gpt_stock/domain/market_entities.h"

#include <QWidget>

#include <functional>

namespace tovik::gpt_stock {

struct GptStockGraphOptions {
    StockChart chart;
    QString title;
    QString subtitle;
    QStringList ranges = chartRanges();
    QString selectedRange;
    std::function<void(const QString&)> onRangeChanged;
    QString priceText;
    StockNum previousClose;
    bool embedded = true;
    bool isLoading = false;
};

QWidget* gptStockGraphWidget(GptStockGraphOptions options);

// Up unless the change percentage (or, without one, the change) is negative.
bool gptStockChartRises(const StockChart& chart);
// "$-1.50 (-0.42%)", "$2.00 (+0.00%)", "(+0.00%)".
QString gptStockChangeText(const StockChart& chart);

}  // namespace tovik::gpt_stock
