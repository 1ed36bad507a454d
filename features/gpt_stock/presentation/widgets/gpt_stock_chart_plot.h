#pragma once
// The price card's plot: the trend-coloured area of the chart's values over a dashed line at the
// first value. Drawn with Qt Charts, it comes with the media module, opened at the first plot
// (platform/dynlib/media_module.h), not at start.
#include "features/gpt_stock/domain/market_entities.h"

#include <QWidget>

#include <functional>

namespace tovik::gpt_stock {

inline int gptStockPlotHeight(bool embedded) {
    return embedded ? 220 : 120;
}

// In the media module.
QWidget* gptStockChartPlot(const StockChart& chart, const QString& range, bool embedded);

using StockPlotMaker = std::function<QWidget*(const StockChart&, const QString& range, bool embedded)>;
// Filled as the media module installs.
StockPlotMaker& stockPlotMaker();
// The plot; an empty widget of its height when the module cannot be opened.
QWidget* makeStockPlot(const StockChart& chart, const QString& range, bool embedded);

}  // namespace tovik::gpt_stock
