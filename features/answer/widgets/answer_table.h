#pragma once
// Answer tables: the cell texts in a plain grid that scrolls sideways inside a rounded card, with
// a button that copies the table as a markdown pipe table.
#include "platform/html/html_document.h"

#include <QWidget>

namespace tovik::answer {

using AnswerTableRows = QList<QList<QString>>;

// The "tr" rows below the table (nested tables' rows too) and their "td, th" cell texts,
// trimmed; every row padded with empty cells to the widest.
AnswerTableRows parseAnswerTable(const html::HtmlDocument& doc, html::NodeId table);
// A pipe table with a separator after the first row. "|" in a cell is escaped and a line break
// becomes "<br>", so a cell never breaks the columns.
QString answerTableMarkdown(const AnswerTableRows& rows);

class AnswerTableCard : public QWidget {
    Q_OBJECT
  public:
    AnswerTableCard(AnswerTableRows rows, bool hasHeader, QWidget* parent = nullptr);
    const AnswerTableRows& rows() const { return _rows; }
    bool hasHeader() const { return _hasHeader; }
    // Row backgrounds as painted, for tests.
    QColor rowBackground(int row) const;
    // The column widths of the grid as laid out.
    QList<int> columnWidths() const;
    void copy();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    AnswerTableRows _rows;
    bool _hasHeader;
    QWidget* _grid;
    QWidget* _scroll;
    QWidget* _copyButton;
};

}  // namespace tovik::answer
