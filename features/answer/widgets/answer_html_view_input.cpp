/*
 * Turns pointer positions, keys and menu choices into link activations and a text selection over a
 * stack of pieces, some of which hold a text document. A point is matched to a piece, then to a
 * character in its document: linkAt reads a link's index from that character's format, while
 * caretAt gives a piece and a position. The selection is the pair _anchor and _focus, read by
 * selectedText, which feeds the menu and the clipboard. Hit tests depend on the pieces' vertical
 * positions, so layout has to come first.
 */
#include "features/answer/widgets/answer_html_view.h"

#include "features/answer/widgets/answer_html_document.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

// The answer view's pointer, selection, menu and keys: what a person does with the text.

namespace tovik::answer {

namespace {

// Walks the fragments of the block that holds the index. The separator that ends a block lies in
// no fragment, so that index, an empty block or an index outside the document gives none.
std::optional<QTextCharFormat> formatAtChar(const QTextDocument& doc, int index) {
    const QTextBlock block = doc.findBlock(index);
    if (!block.isValid()) return std::nullopt;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.contains(index)) return f.charFormat();
    }
    return std::nullopt;
}

QString selectionOf(QTextDocument& doc, int from, int to) {
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QString s = c.selectedText();
    s.remove(QChar::ObjectReplacementCharacter);  // pills are not part of the text
    // QTextCursor reports a block's end as U+2029 and a soft line break as U+2028; both become a
    // newline, so copied text pastes as ordinary lines.
    s.replace(QChar::ParagraphSeparator, u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

}  // namespace

int AnswerHtmlView::pieceAt(const QPoint& pt) const {
    for (size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& piece = _pieces[i];
        // The range is half open: a piece at y 10 with height 20 covers 10 to 29, so two touching
        // pieces do not claim the same row. The x coordinate plays no part.
        if (pt.y() >= piece.y && pt.y() < piece.y + piece.height) return int(i);
    }
    return -1;
}

AnswerHtmlView::Caret AnswerHtmlView::caretAt(const QPoint& pt) const {
    if (_pieces.empty()) return {};
    // Points between text pieces snap to the nearest text piece.
    int best = -1;
    int bestDistance = INT_MAX;
    for (size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& piece = _pieces[i];
        if (!piece.text) continue;
        // Distance in rows to the piece, 0 inside it. For y 10 and height 20, row 9 and row 30
        // both give 1 (30 - 10 - 20 + 1); on a tie the earlier piece stays.
        const int d = pt.y() < piece.y                   ? piece.y - pt.y()
                      : pt.y() >= piece.y + piece.height ? pt.y() - piece.y - piece.height + 1
                                                         : 0;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    if (best < 0) return {};
    const Piece& piece = _pieces[size_t(best)];
    QPointF local(pt.x(), std::clamp(pt.y() - piece.y, 0, std::max(0, piece.height - 1)));
    if (pt.y() < piece.y) return {best, 0};
    // characterCount includes the final block separator, so one less is the last valid cursor
    // position: the end of the text.
    if (pt.y() >= piece.y + piece.height) return {best, piece.text->doc.characterCount() - 1};
    const int pos = piece.text->laidOutAt(width()).documentLayout()->hitTest(local, Qt::FuzzyHit);
    return {best, std::max(0, pos)};
}

const RenderedLink* AnswerHtmlView::linkAt(const QPoint& pt) const {
    const int i = pieceAt(pt);
    if (i < 0 || !_pieces[size_t(i)].text) return nullptr;
    const Piece& piece = _pieces[size_t(i)];
    QTextDocument& doc = piece.text->laidOutAt(width());
    const int pos = doc.documentLayout()->hitTest(QPointF(pt.x(), pt.y() - piece.y), Qt::ExactHit);
    if (pos < 0) return nullptr;
    // The hit test gives a cursor position between characters, so a hit on the right half of a
    // pill at index 5 can come back as 6. Index 6 is tried first, then 5, which counts if its
    // format is an inline object; a plain character before the position is not taken as hit.
    for (int at : {pos, pos - 1}) {
        if (at < 0) continue;
        const auto f = formatAtChar(doc, at);
        if (!f || !f->hasProperty(kRenderedLinkProperty)) continue;
        const int link = f->intProperty(kRenderedLinkProperty);
        if (at == pos - 1 && f->objectType() == QTextFormat::NoObject)
            continue;  // text links: the char itself
        if (link >= 0 && size_t(link) < piece.text->links.size()) return &piece.text->links[size_t(link)];
    }
    return nullptr;
}

// Reference links go through the http(s) check of openAnswerLink and do not reach onLink; other
// kinds are left to that callback, or dropped when it is unset.
void AnswerHtmlView::activate(const RenderedLink& link) {
    if (link.href.startsWith(u'#')) return;  // in-page anchors have no handler
    if (link.kind == RenderedLink::Kind::ref) {
        openAnswerLink(link.href);
        return;
    }
    if (_options.onLink) _options.onLink(AnswerLinkActivation{link.href, link.attributes, link.text});
}

bool AnswerHtmlView::activateAt(const QPoint& point) {
    layoutPieces(width());
    if (const RenderedLink* l = linkAt(point)) {
        activate(*l);
        return true;
    }
    return false;
}

bool AnswerHtmlView::activateLinkWithText(const QString& text) {
    for (const auto& piece : _pieces) {
        if (!piece.text) continue;
        for (const auto& l : piece.text->links) {
            if (l.text.contains(text)) {
                activate(l);
                return true;
            }
        }
    }
    return false;
}

void AnswerHtmlView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressAt = e->position().toPoint();
    // Kept for the release, which compares this pointer to decide whether the click began and
    // ended on one link.
    _pressLink = linkAt(_pressAt);
    _pressPiece = pieceAt(_pressAt);
    _anchor = _focus = caretAt(_pressAt);
    _selecting = true;
    update();
}

void AnswerHtmlView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (_selecting && (e->buttons() & Qt::LeftButton)) {
        _focus = caretAt(pt);
        update();
        return;
    }
    setCursor(linkAt(pt) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void AnswerHtmlView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    _selecting = false;
    const QPoint pt = e->position().toPoint();
    // Moves that add up to less than 4 px are a click: 2 across and 1 down is 3, while 2 and 2 is
    // 4 and keeps the selection.
    if ((pt - _pressAt).manhattanLength() < 4) {
        clearSelection();
        const RenderedLink* l = linkAt(pt);
        if (l && l == _pressLink) activate(*l);
    }
    _pressLink = nullptr;
}

void AnswerHtmlView::mouseDoubleClickEvent(QMouseEvent* e) {
    const Caret c = caretAt(e->position().toPoint());
    if (c.piece < 0) return;
    QTextCursor cur(&_pieces[size_t(c.piece)].text->doc);
    cur.setPosition(c.pos);
    cur.select(QTextCursor::WordUnderCursor);
    _anchor = {c.piece, cur.selectionStart()};
    _focus = {c.piece, cur.selectionEnd()};
    update();
}

QString AnswerHtmlView::selectedText() const {
    // A drag may run upward, so the ends are sorted first. From {1, 5} to {3, 4}, piece 1 gives
    // its text from 5 on, piece 2 its whole text and piece 3 its first 4 positions, joined by
    // newlines.
    const Caret from = std::min(_anchor, _focus), to = std::max(_anchor, _focus);
    if (from.piece < 0 || from == to) return QString();
    QStringList parts;
    for (int i = from.piece; i <= to.piece; ++i) {
        const auto& piece = _pieces[size_t(i)];
        if (!piece.text) continue;
        QTextDocument& doc = piece.text->doc;
        const int a = i == from.piece ? from.pos : 0;
        const int b = i == to.piece ? to.pos : doc.characterCount() - 1;
        parts << selectionOf(doc, a, b);
    }
    return parts.join(u'\n');
}

void AnswerHtmlView::selectAll() {
    int first = -1, last = -1;
    for (size_t i = 0; i < _pieces.size(); ++i) {
        if (!_pieces[i].text) continue;
        if (first < 0) first = int(i);
        last = int(i);
    }
    if (first < 0) return;
    _anchor = {first, 0};
    _focus = {last, _pieces[size_t(last)].text->doc.characterCount() - 1};
    update();
}

void AnswerHtmlView::clearSelection() {
    _anchor = _focus = {};
    update();
}

QStringList AnswerHtmlView::menuEntries() const {
    QStringList entries;
    const QString sel = selectedText().trimmed();
    if (!sel.isEmpty() && sel.size() <= 100 && _options.onAskSelection)
        entries << QStringLiteral("Ask TovikGPT");
    if (!sel.isEmpty()) entries << QStringLiteral("Copy");
    entries << QStringLiteral("Select all");
    return entries;
}

void AnswerHtmlView::triggerMenuEntry(const QString& label) {
    // The labels are compared literally, so they must stay equal to those in menuEntries. The
    // conditions are tested again because this can be called with a label the menu did not offer.
    if (label == u"Ask TovikGPT") {
        const QString sel = selectedText().trimmed();
        if (!sel.isEmpty() && sel.size() <= 100 && _options.onAskSelection) _options.onAskSelection(sel);
    } else if (label == u"Copy") {
        const QString sel = selectedText();
        if (!sel.isEmpty()) QGuiApplication::clipboard()->setText(sel);
    } else if (label == u"Select all") {
        selectAll();
    }
}

void AnswerHtmlView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    for (const QString& entry : menuEntries())
        menu.addAction(entry, this, [this, entry] { triggerMenuEntry(entry); });
    menu.exec(e->globalPos());
}

void AnswerHtmlView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) return triggerMenuEntry(QStringLiteral("Copy"));
    if (e->matches(QKeySequence::SelectAll)) return selectAll();
    QWidget::keyPressEvent(e);
}

// Adapts the link callback to (text, href) and drops the attributes. With a null parent the caller
// owns the view.
AnswerHtmlPane* makeResearchAnswerHtml(const QString& html,
                                       std::function<void(const QString& text, const QString& href)> onLink,
                                       QWidget* parent) {
    AnswerHtmlOptions o;
    o.flavor = AnswerHtmlOptions::Flavor::research;
    o.onLink = [onLink = std::move(onLink)](const AnswerLinkActivation& link) {
        if (onLink) onLink(link.text, link.href);
    };
    return new AnswerHtmlView(html, o, parent);
}

}  // namespace tovik::answer
