#pragma once

#include "kiv_markdown/plusparse/document.h"
#include "kiv_markdown/widgets/style_sheet.h"

#include <QtWidgets/QScrollArea>

#include <limits>

// A markdown table at its natural width: every column as wide as its widest cell (at least 50),
// a full grid of lines, the header row filled; wider tables scroll sideways in the viewport,
// which shows an 8-pixel scroll bar under the table on the desktop.
namespace tovik::markdown {

class MdTableGrid : public QWidget {
    Q_OBJECT
  public:
    // cells[row][column]; a null cell is empty. Takes the cells; the style is a resolved one.
    MdTableGrid(std::vector<std::vector<QWidget*>> cells, QList<MdAlign> aligns, TableStyle style,
                QWidget* parent = nullptr);
    int columnCount() const { return int(_widths.size()); }
    double columnWidth(int column) const { return _widths[std::size_t(column)]; }
    const TableStyle& style() const { return _style; }
    // With overflow wrap, the width the table may take (the viewport's): columns narrow from
    // their widest cells towards their longest words to fit it. Scroll tables ignore it.
    void setAvailableWidth(double width);
    QSize sizeHint() const override;
    // The size the table takes at an available width (its natural size for scroll tables).
    QSize sizeAt(double width) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _measure();
    std::vector<double> _widthsAt(double width) const;
    std::vector<double> _heightsFor(const std::vector<double>& widths) const;
    std::vector<std::vector<QWidget*>> _cells;
    QList<MdAlign> _aligns;
    TableStyle _style;
    std::vector<double> _widths;
    std::vector<double> _heights;
    std::vector<double> _maxWidths, _minWidths;  // per column, padding included
    double _available = std::numeric_limits<double>::infinity();
};

// The column width policy of a table: at least 50, at most the widest cell, capped at the
// container width (infinite inside the viewport).
double tableColumnMaxWidth(const std::vector<double>& cellWidths, double containerWidth);
// The minimum width of a wrap table's column: its widest cell's minimum (its longest word), capped
// at the container width divided by the column count (uncapped in an infinite container).
double wrapTableColumnMinWidth(const std::vector<double>& cellMinWidths, double containerWidth,
                               int columnCount);

class MdTableViewport : public QScrollArea {
    Q_OBJECT
  public:
    explicit MdTableViewport(MdTableGrid* table, QWidget* parent = nullptr);
    MdTableGrid* table() const { return _table; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    MdTableGrid* _table;
};

}  // namespace tovik::markdown
