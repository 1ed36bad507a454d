// The previews of rich reply segments that draw directly: the card with its "Preview" and "Code"
// tabs, the table, the SVG drawing and the image.
#pragma once

#include "kiv_markdown/widgets/selectable_text.h"
#include "platform/widgets/horizontal_scroll.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QScrollArea>
#include <QStaticText>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QSvgRenderer;

namespace tovik::rovivod_ai::chat {

class CodePanel;
class TabPillButton;

// The Material icon code point of an icon name the segmenter gives ("pentagon", "table_chart", ...).
char32_t previewIconGlyph(const QString& name);

class PreviewCodeTabsCard : public QWidget {
    Q_OBJECT
  public:
    // Takes `preview` (may be null: the card shows its code alone). Without tabs and with a
    // preview the card is the preview alone, without frame or header (tables).
    PreviewCodeTabsCard(QString title, QString icon, QString code, QWidget* preview, bool showTabs,
                        QWidget* parent = nullptr);
    void setContent(const QString& title, const QString& code);
    QWidget* preview() const { return _preview; }
    QString title() const;
    QString code() const { return _code; }
    bool hasTabs() const { return _previewTab != nullptr; }
    bool showsCode() const;
    void showCode(bool code);
    CodePanel* codePanel() const { return _codePanel; }

  private:
    QLabel* _title = nullptr;
    TabPillButton* _previewTab = nullptr;
    TabPillButton* _codeTab = nullptr;
    QStackedWidget* _stack = nullptr;
    QWidget* _preview;
    CodePanel* _codePanel = nullptr;
    QString _code;
};

// The fixed dark code panel of a card: selectable monospace text, at most 320 high, and the
// copy button above its top right corner.
class CodePanel : public QWidget {
    Q_OBJECT
  public:
    explicit CodePanel(const QString& code, QWidget* parent = nullptr);
    void setCode(const QString& code);
    QString code() const { return _code; }
    // Puts the code on the clipboard and shows the check mark for two seconds.
    void copyCode();
    bool copied() const { return _copied; }
    QWidget* copyButton() const { return _copy; }
    QPlainTextEdit* text() const { return _text; }
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void setCopied(bool copied);
    QString _code;
    QPlainTextEdit* _text;
    QWidget* _copy;
    bool _copied = false;
};

// Selectable inside a selection area: the cells read as tab-separated lines.
class HtmlTablePreviewBody : public QWidget, public markdown::SelectableText {
    Q_OBJECT
  public:
    explicit HtmlTablePreviewBody(const QString& tableHtml, QWidget* parent = nullptr);
    void setTableHtml(const QString& tableHtml);
    const QList<QStringList>& rows() const { return _rows; }
    // The first row is drawn as the header when the table has a `th` cell anywhere.
    bool hasHeaderRow() const { return _header; }
    const QList<int>& columnWidths() const { return _columnWidths; }
    QSize sizeHint() const override;

    int selectableLength() const override { return int(_plain.size()); }
    int selectableOffsetAt(const QPointF& point) const override;
    QString selectableText(int start, int end) const override;
    QString selectableRawText() const override { return _plain; }
    void setSelectedRange(int start, int end) override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QFont _cellFont(qsizetype row) const;
    // The x of a character boundary inside a cell, from the cell's text start.
    double _advance(qsizetype row, qsizetype column, int chars) const;

    QList<QStringList> _rows;
    QList<int> _columnWidths;
    int _rowHeight = 0;
    bool _header = false;
    // The cells laid out once per text: a reply repaints its tables on every update.
    QList<QList<QStaticText>> _cells;
    QString _plain;                 // the cells, by tabs and line breaks
    QList<QList<int>> _cellStarts;  // where each cell begins in _plain
    int _selStart = 0, _selEnd = 0;
};

// The table's sideways scroller: 10 around the grid and, on the desktop, a permanent 8 px bar
// below it.
class HtmlTableHorizontalScroll : public widgets::HorizontalScroll {
    Q_OBJECT
  public:
    explicit HtmlTableHorizontalScroll(QWidget* grid, QWidget* parent = nullptr);
    static bool drawsBar();
    QSize sizeHint() const override;
};

class SvgPreviewBody : public QWidget {
    Q_OBJECT
  public:
    explicit SvgPreviewBody(const QString& svg, QWidget* parent = nullptr);
    void setSvg(const QString& svg);
    bool isValidDrawing() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QSvgRenderer* _renderer;
    QString _svg;
};

// The value of an attribute of one tag, or none; `src` also matches the end of `data-src`.
std::optional<QString> htmlTagAttribute(const QString& tag, const QString& name);
// The bytes of a "data:image..." address, or none when it is not one or its Base64 is invalid.
std::optional<QByteArray> decodeImageDataUri(const QString& address);

class HtmlImageBlock : public QWidget {
    Q_OBJECT
  public:
    explicit HtmlImageBlock(const QString& tag, QWidget* parent = nullptr);
    void setTag(const QString& tag);
    QString address() const { return _address; }
    QString label() const { return _label; }
    // The image could not be loaded or decoded: the broken-image row stands in its place.
    bool showsBrokenImage() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void showBroken();
    QString _tag;
    QString _address;
    QString _label;
    QImage _image;
    QWidget* _broken = nullptr;
    // Bumped by every new address, so that a late answer for an old one is dropped.
    int _generation = 0;
};

}  // namespace tovik::rovivod_ai::chat
