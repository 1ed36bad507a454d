#pragma once
// Research answer HTML: flowing text through the answer screen's renderer (in the research style),
// with images centred and capped at 320 px, "full size" links as centred underlined links, and
// tables as a grid of 200 px columns that scrolls sideways. A tapped image address or "full size"
// link opens the full-screen viewer (http and https only); any other link goes to the system only
// through core's URL launcher, which takes http, https and mailto; relative links do nothing.
#include "platform/html/html_document.h"

#include <QDialog>
#include <QScrollArea>
#include <QUrl>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tovik::ui {
class TovikZoomView;
}

namespace tovik::razaravev {

struct RAzaravevTableRow {
    bool isHeader = false;
    QStringList cells;
    bool operator==(const RAzaravevTableRow&) const = default;
};

// The rows of a table element: head rows then body rows when there are any (footers left out),
// else every row; rows without cells dropped.
QList<RAzaravevTableRow> razaravevTableRows(const html::HtmlDocument& doc, html::NodeId table);
// The path (not the query or fragment), in lower case, ends in an image extension.
bool razaravevIsImageUrl(const QUrl& url);
// What a tap on an answer link does (see above).
void openRAzaravevAnswerLink(QWidget* context, const QString& text, const QString& address);
// Shows the full-size viewer for an http(s) image; tests replace it.
std::function<void(QWidget* context, const QUrl& url)>& razaravevFullSizeOpener();

class RAzaravevHtmlTable : public QScrollArea {
    Q_OBJECT
  public:
    explicit RAzaravevHtmlTable(QList<RAzaravevTableRow> rows, QWidget* parent = nullptr);
    static constexpr int kColumnWidth = 200;
    int columnCount() const { return _columns; }
    const QList<RAzaravevTableRow>& rows() const { return _rows; }
    int gridWidth() const { return _columns * kColumnWidth + 1; }
    bool scrollsSideways() const;
    QSize sizeHint() const override;

  private:
    QList<RAzaravevTableRow> _rows;
    int _columns = 0;
};

// An image of the answer: centred, at most the answer's width and 320 px high, covering its box.
class RAzaravevAnswerImage : public QWidget {
    Q_OBJECT
  public:
    RAzaravevAnswerImage(QString src, QWidget* parent = nullptr);
    static constexpr int kMaxHeight = 320;
    const QString& src() const { return _src; }
    QRect imageBox(int width) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    QString _src;
    QWidget* _image = nullptr;
};

// The black full-screen viewer of one image: a back button over the picture, which fills the body
// and is zoomed with the wheel, a pinch or a double click and panned by a drag.
class RAzaravevFullSizeImagePage : public QDialog {
    Q_OBJECT
  public:
    explicit RAzaravevFullSizeImagePage(QUrl url, QWidget* parent = nullptr);
    ui::TovikZoomView* zoom() const { return _zoom; }
    // Zoom limits, as factors of the covering fit.
    static constexpr double kMinScale = 1.0, kMaxScale = 4.0;

  private:
    ui::TovikZoomView* _zoom = nullptr;
};

// A link whose text says "full size": centred, underlined, in the primary colour.
class RAzaravevFullSizeLink : public QWidget {
    Q_OBJECT
  public:
    RAzaravevFullSizeLink(QString label, QString href, QWidget* parent = nullptr);
    const QString& label() const { return _label; }
    void activate();
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _label, _href;
};

// The pieces of a finished top-level block are kept while the answer grows: each update reads
// only the blocks that arrived since (text is kept in pieces of about 8,000 characters), so a
// streamed answer is not laid out again from its start at every flush.
class RAzaravevAnswerHtml : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevAnswerHtml(QWidget* parent = nullptr);
    // Rebuilds the pieces when the HTML changed (only the growing end when it grew); a long change
    // is shown a slice at a time over the next turns of the event loop.
    void setHtml(const QString& html);
    const QString& html() const { return _html; }
    qsizetype shownLength() const { return _shownEnd; }  // how much of html() the pieces show
    QList<QWidget*> pieces() const { return _pieces; }
    // The answer's width: the available width, 280 when there is none.
    int answerWidth() const;
    static constexpr qsizetype kSealedTextChars = 8000;
    static constexpr qsizetype kCharsPerSlice = 32 * 1024;  // a fraction of a second of layout, also deep in a long answer
    static constexpr int kPiecesPerBlock = 16, kBlocksPerGroup = 16;

    // Where the top-level blocks of streamed HTML end (depth back at 0 after a tag).
    struct Scan {
        qsizetype pos = 0;
        int depth = 0;
        void advance(const QString& html, const std::function<void(qsizetype)>& boundary);
    };

  private:
    struct Piece {
        enum class Kind { text, table, image, fullSize } kind;
        QString text;
        QList<RAzaravevTableRow> rows;
        QString a, b;  // image src; full-size label and href
    };
    static QList<Piece> classify(const QString& html);
    QWidget* make(const Piece& piece);
    void sealOpenText();
    void addSealed(QWidget* piece);
    void showNextSlice();
    QString _html;
    QVBoxLayout* _layout;
    QList<QWidget*> _pieces, _sealed, _dynamic, _blocks;
    // _blocks: the groups, the finished part of _layout; each group holds blocks, each block pieces.
    QWidget* _group = nullptr;
    QWidget* _block = nullptr;
    QList<QWidget*> _toShow;  // blocks and groups made in this turn, hidden until its end
    int _blockCount = 0, _groupCount = 0;
    Scan _scan;
    qsizetype _segmentStart = 0;
    QString _openText;
    qsizetype _shownEnd = 0;
    bool _sliceQueued = false;
};

}  // namespace tovik::razaravev
