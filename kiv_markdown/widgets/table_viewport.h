#pragma once

#include "kiv_markdown/plusparse/document.h"
#include "kiv_markdown/widgets/style_sheet.h"

#include <QtWidgets/QScrollArea>

// A markdown table at its natural width: every column as wide as its widest cell (at least 50),
// a full grid of lines, the header row filled; wider tables scroll sideways in the viewport,
// which shows an 8-pixel scroll bar under the table on the desktop.
namespace tovik::markdown {

class MdTableGrid : public QWidget {
    Q_OBJECT
  public:
    // cells[row][column]; a null cell is empty. Takes the cells.
    MdTableGrid(std::vector<std::vector<QWidget*>> cells, QList<MdAlign> aligns, TableStyle style,
                QWidget* parent = nullptr);
    int columnCount() const { return int(_widths.size()); }
    double columnWidth(int column) const { return _widths[std::size_t(column)]; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _measure();
    std::vector<std::vector<QWidget*>> _cells;
    QList<MdAlign> _aligns;
    TableStyle _style;
    std::vector<double> _widths;
    std::vector<double> _heights;
};

// The column width policy of a table: at least 50, at most the widest cell, capped at the
// container width (infinite inside the viewport).
double tableColumnMaxWidth(const std::vector<double>& cellWidths, double containerWidth);

class MdTableViewport : public QScrollArea {
    Q_OBJECT
  public:
    explicit MdTableViewport(MdTableGrid* table, QWidget* parent = nullptr);
    MdTableGrid* table() const { return _table; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  private:
    MdTableGrid* _table;
};

}  // namespace tovik::markdown
