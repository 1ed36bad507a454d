#pragma once
// The stock tables: rows of cells in relative column widths, thin rules between them, kept at a
// minimum width and scrolled sideways (wheel, trackpad, drag) inside their card when narrower.
#include <QColor>
#include <QList>
#include <QMargins>
#include <QWidget>

#include <optional>

namespace tovik::gpt_stock {

// One row: each cell takes its column's share (`stretch`, e.g. 85 for 0.85) of the row's width.
QWidget* gptStockTableRow(const QList<QWidget*>& cells, const QList<int>& stretch,
                          std::optional<QColor> background = std::nullopt, int minHeight = 0);
// A cell's text on one line, cut with an ellipsis, inside `padding`.
QWidget* gptStockTableCell(const QString& text, int weight, Qt::Alignment align, QMargins padding,
                           std::optional<QColor> colour = std::nullopt, double size = 13);
// The horizontal rule between rows: 0.6 wide in the outline-variant colour (drawn as one pixel at 60 %).
QWidget* gptStockTableRule();
// `table` as wide as the space it gets, but never under `minWidth`: narrower, it scrolls sideways.
QWidget* gptStockSideScroll(QWidget* table, int minWidth);

}  // namespace tovik::gpt_stock
