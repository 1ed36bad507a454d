#pragma once
// The renderer of answer HTML: our own views over the gumbo tree. The text blocks come from the
// HTML-to-document builder (answer_html_document.h), styled from the theme; tables, pictures and
// the reading-time row are widgets between them. The view lays the pieces out at its width,
// paints the text blocks, activates links and lets text be selected across all text blocks of
// one view. Nothing is fetched except images through the design system's provider.
#include "features/answer/public/answer_html_view.h"
#include "features/answer/widgets/answer_html_document.h"
#include "features/answer/widgets/answer_links.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tovik::answer {

struct AnswerHtmlOptions {
    enum class Flavor { turn, report, research };
    Flavor flavor = Flavor::turn;
    bool isPicture = false;                                   // lay every image out as a picture
    std::function<void(const AnswerLinkActivation&)> onLink;  // every link but "#" anchors
    std::function<void(const QString&)> onAskSelection;       // "Ask TovikGPT"
};

class AnswerHtmlView : public AnswerHtmlPane {
    Q_OBJECT
  public:
    AnswerHtmlView(const QString& html, AnswerHtmlOptions options, QWidget* parent = nullptr);
    ~AnswerHtmlView() override;

    // Shows `html` in place of the text shown; the blocks it has in common with that text keep
    // their pieces. A text with many blocks still to build shows once they are built, a few each
    // turn of the event loop (html() is the text shown, wantedHtml() the one asked for last).
    void setHtml(const QString& html);
    QString html() const { return _html; }
    QString wantedHtml() const { return _wanted.isNull() ? _html : _wanted; }
    const AnswerHtmlOptions& options() const { return _options; }

    // Pieces, in order: a text block or a widget (table card, picture, reading-time row).
    int pieceCount() const { return int(_pieces.size()); }
    QWidget* pieceWidget(int i) const { return _pieces[size_t(i)].widget; }
    QString pieceText(int i) const;  // plain text of a text piece, "" for a widget
    QString plainText() const override;
    // Activates the link at a point (as a click there would); false when none.
    bool activateAt(const QPoint& point);
    bool activateLinkWithText(const QString& text) override;

    QString selectedText() const;
    void selectAll();
    void clearSelection();
    // The entries the selection menu would offer, in order.
    QStringList menuEntries() const;
    void triggerMenuEntry(const QString& label);

    // Hands the table cards to later views of the same answer, to wait hidden beside this view
    // (under its parent) until one takes them; for a view about to go. Its table pieces are
    // empty from then on.
    void releaseTables();

    static int cachedBlockCount();
    static void clearCache();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool event(QEvent* e) override;

  private:
    struct Piece {
        RenderedText* text = nullptr;  // kept by _blocks
        QWidget* widget = nullptr;
        mutable int y = 0;
        mutable int height = 0;
    };
    struct Caret {
        int piece = -1;
        int pos = 0;
        bool operator<(const Caret& o) const { return piece != o.piece ? piece < o.piece : pos < o.pos; }
        bool operator==(const Caret& o) const = default;
    };
    // Places the pieces at `width` (their y and height) and keeps the total; again only for
    // another width or after invalidateLayout().
    void layoutPieces(int width) const;
    void invalidateLayout() const { _laidWidth = _askedWidth = -1; }
    int pieceAt(const QPoint& p) const;
    Caret caretAt(const QPoint& p) const;
    const RenderedLink* linkAt(const QPoint& p) const;
    void activate(const RenderedLink& link);

    void build(const AnswerHtmlStyle& style);
    void appendPieces(const std::vector<AnswerHtmlPiece>& block, std::vector<Piece>& out);
    AnswerHtmlOptions _options;
    QString _html;
    QString _wanted;
    bool _preparing = false;
    QString _styleKey;
    AnswerHtmlBlocks _blocks;
    std::vector<Piece> _pieces;
    mutable int _laidWidth = -1;
    mutable int _laidHeight = 0;
    mutable int _askedWidth = -1, _askedHeight = 0;  // the last height asked at another width
    Caret _anchor, _focus;
    bool _selecting = false;
    QPoint _pressAt;
    const RenderedLink* _pressLink = nullptr;
    int _pressPiece = -1;  // the piece _pressLink is in
    QMetaObject::Connection _images;
};

}  // namespace tovik::answer
