#include "features/answer/widgets/answer_html_view.h"

#include "core/theme/theme_scope.h"

#include "features/answer/widgets/answer_html_document.h"
#include "features/answer/widgets/answer_images.h"
#include "features/answer/widgets/answer_picture.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_table.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <deque>

namespace tovik::answer {

namespace {
using Style = AnswerHtmlStyle;

QFont fontOf(const ui::AppTextStyle& s, int weight) {
    ui::AppTextStyle copy = s;
    copy.fontWeight = weight;
    copy.fontFamily = QStringLiteral("PublicSans");
    copy.letterSpacing.reset();
    return copy.font();
}

Style styleFor(const QWidget* context, AnswerHtmlOptions::Flavor flavor) {
    const auto& scheme = ui::schemeOf(context);
    const auto& t = textStylesOf(context);
    Style s;
    // A research answer is set a little denser and heavier than a search answer.
    const bool research = flavor == AnswerHtmlOptions::Flavor::research;
    s.base = fontOf(t.text16, research ? 500 : 400);
    s.baseSize = t.text16.size();
    s.lineHeight = research ? 1.45 : flavor == AnswerHtmlOptions::Flavor::report ? 1.6 : 1.65;
    s.text = scheme.onSurface;
    s.variant = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
    s.primary = scheme.primary;
    s.outline = scheme.outline.isValid() ? scheme.outline : scheme.onBackground;
    s.codeBackground =
        scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
    s.h1 = fontOf(t.text20, 600);
    s.h1Size = t.text20.size();
    s.h2 = fontOf(t.text18, 600);
    s.h2Size = t.text18.size();
    if (flavor == AnswerHtmlOptions::Flavor::turn) {
        s.h1.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
        s.h2.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    }
    s.key = QStringLiteral("%1|%2|%3|%4|%5")
                .arg(int(flavor))
                .arg(s.baseSize)
                .arg(s.text.rgba())
                .arg(s.primary.rgba())
                .arg(s.h1Size);
    return s;
}

// The reading-time row: clock icon and label in the outline colour.
class ReadTimeRow final : public QWidget {
  public:
    ReadTimeRow(QString label, QWidget* parent) : QWidget(parent), _label(std::move(label)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(_label);
    }
    QSize sizeHint() const override { return {200, _label.isEmpty() ? 0 : 30}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (_label.isEmpty()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& scheme = ui::schemeOf(this);
        const QColor c = scheme.outline.isValid() ? scheme.outline : scheme.onBackground;
        ui::TovikIcon::material(glyph::schedule).paint(p, QRectF(0, 2, 14, 14), 14, c);
        ui::paintSingleLine(p, QRectF(20, 0, width() - 20, 18), _label, textStylesOf(this).text12, c,
                            Qt::AlignLeft | Qt::AlignVCenter);
    }

  private:
    QString _label;
};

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
    s.replace(QChar::ParagraphSeparator, u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

// Table cards of views that went away, kept for the next view that shows the same table in the
// same style: a streamed answer builds a new view with every step, and would otherwise build
// every earlier table's card (grid, scroller, button) again each time. Cards wait hidden and
// without a parent; the oldest go past a few, and all of them before the application does.
class TableCardPool {
  public:
    static TableCardPool& instance() {
        static TableCardPool pool;
        return pool;
    }

    AnswerTableCard* take(const AnswerTableRows& rows, bool header, const QString& styleKey) {
        for (auto it = _cards.begin(); it != _cards.end(); ++it) {
            AnswerTableCard* card = it->card;
            if (card && it->styleKey == styleKey && card->hasHeader() == header && card->rows() == rows) {
                _cards.erase(it);
                return card;
            }
        }
        return nullptr;
    }

    // False when the card is not kept (the application is ending): its parent deletes it then.
    // The card waits under `keeper` (hidden), or without a parent when there is none: moving a
    // widget out of its window walks that window's whole focus chain, so a card that stays in
    // the window of the view that takes it next is cheap to move.
    bool put(AnswerTableCard* card, const QString& styleKey, QWidget* keeper = nullptr) {
        if (_closed || !QCoreApplication::instance()) return false;
        if (!_routine) {
            _routine = true;
            qAddPostRoutine([] { TableCardPool::instance().close(); });
        }
        card->hide();
        if (card->parentWidget() != keeper) card->setParent(keeper);
        _cards.push_back({card, styleKey});
        while (_cards.size() > kKept) {
            delete _cards.front().card.data();
            _cards.pop_front();
        }
        return true;
    }

  private:
    static constexpr size_t kKept = 12;
    void close() {
        _closed = true;
        for (auto& entry : _cards) delete entry.card.data();
        _cards.clear();
    }
    struct Entry {
        QPointer<AnswerTableCard> card;
        QString styleKey;
    };
    std::deque<Entry> _cards;
    bool _routine = false;
    bool _closed = false;
};

}  // namespace

AnswerHtmlView::AnswerHtmlView(const QString& html, AnswerHtmlOptions options, QWidget* parent)
    : AnswerHtmlPane(parent), _options(std::move(options)) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);

    _html = html;
    build(styleFor(parent ? parent : this, _options.flavor));
    _images = connect(&AnswerImageStore::instance(), &AnswerImageStore::finished, this, [this] { update(); });
}

void AnswerHtmlView::build(const AnswerHtmlStyle& st) {
    _styleKey = st.key;
    // Later, not now: a theme change is being told to every widget of the window, these included.
    for (auto& piece : _pieces)
        if (piece.widget) {
            piece.widget->hide();
            piece.widget->deleteLater();
        }
    _pieces.clear();
    invalidateLayout();
    // The pieces stay with the shared blocks; a view of a longer text copies none of them.
    _blocks = buildAnswerHtmlBlocks(_html, st, _options.isPicture);
    size_t count = 0;
    for (const AnswerHtmlBlock& block : *_blocks) count += block->size();
    _pieces.reserve(count);
    for (const AnswerHtmlBlock& block : *_blocks)
        for (const AnswerHtmlPiece& piece : *block) {
            QWidget* widget = nullptr;
            switch (piece.kind) {
                case AnswerHtmlPiece::Kind::text:
                    _pieces.push_back(Piece{piece.text.get(), nullptr});
                    continue;
                case AnswerHtmlPiece::Kind::table:
                    if (AnswerTableCard* kept =
                            TableCardPool::instance().take(piece.tableRows, piece.tableHeader, st.key)) {
                        kept->setParent(this);
                        widget = kept;
                    } else {
                        widget = new AnswerTableCard(piece.tableRows, piece.tableHeader, this);
                    }
                    break;
                case AnswerHtmlPiece::Kind::readTime:
                    widget = new ReadTimeRow(piece.label, this);
                    break;
                case AnswerHtmlPiece::Kind::picture:
                    widget = new AnswerPicture(piece.src, piece.width, piece.height, this);
                    break;
            }
            _pieces.push_back(Piece{nullptr, widget});
        }
    for (auto& piece : _pieces)
        if (piece.widget) piece.widget->show();
}

AnswerHtmlView::~AnswerHtmlView() {
    for (auto& piece : _pieces)
        if (auto* card = qobject_cast<AnswerTableCard*>(piece.widget); card && card->parent() == this)
            TableCardPool::instance().put(card, _styleKey);
}

void AnswerHtmlView::releaseTables() {
    QWidget* keeper = parentWidget();
    for (auto& piece : _pieces) {
        auto* card = qobject_cast<AnswerTableCard*>(piece.widget);
        if (!card || card->parent() != this) continue;
        if (TableCardPool::instance().put(card, _styleKey, keeper)) {
            piece.widget = nullptr;
            piece.height = 0;
        }
    }
    invalidateLayout();
}

QString AnswerHtmlView::pieceText(int i) const {
    const auto& piece = _pieces[size_t(i)];
    if (!piece.text) return QString();
    QString s = piece.text->doc.toPlainText();
    s.remove(QChar::ObjectReplacementCharacter);
    return s;
}

QString AnswerHtmlView::plainText() const {
    QStringList parts;
    for (int i = 0; i < pieceCount(); ++i)
        if (_pieces[size_t(i)].text) parts << pieceText(i);
    return parts.join(u'\n');
}

int AnswerHtmlView::cachedBlockCount() {
    return cachedAnswerHtmlBlocks();
}

void AnswerHtmlView::clearCache() {
    clearAnswerHtmlBlocks();
}

namespace {
int widgetHeight(QWidget* w, int width) {
    if (!w) return 0;  // a table card handed on
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}
}  // namespace

void AnswerHtmlView::layoutPieces(int width) const {
    if (width == _laidWidth) return;
    _laidWidth = width;
    int y = 0;
    for (const auto& piece : _pieces) {
        piece.y = y;
        if (piece.text) {
            piece.height = piece.text->heightAt(width);
        } else {
            piece.height = widgetHeight(piece.widget, width);
        }
        y += piece.height;
    }
    _laidHeight = y;
}

int AnswerHtmlView::heightForWidth(int width) const {
    // A new view is asked first at the width it is then shown at: that lays it out, once.
    if (_laidWidth < 0) layoutPieces(width);
    if (width == _laidWidth) return _laidHeight;
    if (width != _askedWidth) {
        int h = 0;
        for (const auto& piece : _pieces)
            h += piece.text ? piece.text->heightAt(width) : widgetHeight(piece.widget, width);
        _askedWidth = width;
        _askedHeight = h;
    }
    return _askedHeight;
}

QSize AnswerHtmlView::sizeHint() const {
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

QSize AnswerHtmlView::minimumSizeHint() const {
    return {0, 0};
}

void AnswerHtmlView::resizeEvent(QResizeEvent*) {
    layoutPieces(width());
    int bottom = 0;
    for (const auto& piece : _pieces) {
        if (piece.widget) piece.widget->setGeometry(0, piece.y, width(), piece.height);
        bottom = piece.y + piece.height;
    }
    if (bottom != height()) updateGeometry();
}

bool AnswerHtmlView::event(QEvent* e) {
    // Copy and Select all are the window's Edit menu shortcuts too: with the answer's text in focus
    // they are this view's (as for a text field).
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            e->accept();
            return true;
        }
    }
    // The text's colours are fixed when its blocks are built: a theme change builds them anew.
    if (e->type() == core::ThemeScope::themeChangedEvent() || e->type() == QEvent::ParentChange) {
        const Style st = styleFor(this, _options.flavor);
        if (st.key != _styleKey) {
            clearSelection();
            build(st);  // lays out anew
            resizeEvent(nullptr);
            updateGeometry();
            update();
        }
    }
    // A piece whose height changed (a picture that arrived) relays the pieces below it.
    if (e->type() == QEvent::LayoutRequest) {
        invalidateLayout();
        resizeEvent(nullptr);
        updateGeometry();
    }
    return QWidget::event(e);
}

void AnswerHtmlView::paintEvent(QPaintEvent* e) {
    layoutPieces(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto& scheme = ui::schemeOf(this);
    Caret from = std::min(_anchor, _focus), to = std::max(_anchor, _focus);
    const bool hasSelection = from.piece >= 0 && !(from == to);
    for (size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& piece = _pieces[i];
        if (!piece.text) continue;
        const QRect box(0, piece.y, width(), piece.height);
        if (!box.intersects(e->rect())) continue;
        QTextDocument& doc = piece.text->laidOutAt(width());
        p.save();
        p.translate(0, piece.y);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(e->rect().translated(0, -piece.y));
        ctx.palette.setColor(QPalette::Text, scheme.onSurface);
        if (hasSelection && int(i) >= from.piece && int(i) <= to.piece) {
            QAbstractTextDocumentLayout::Selection sel;
            sel.cursor = QTextCursor(&doc);
            sel.cursor.setPosition(int(i) == from.piece ? from.pos : 0);
            sel.cursor.setPosition(int(i) == to.piece ? to.pos : doc.characterCount() - 1,
                                   QTextCursor::KeepAnchor);
            sel.format.setBackground(paint::scaleAlpha(scheme.primary, 0.25));
            ctx.selections.append(sel);
        }
        // The quote bars beside quoted blocks.
        // Each bar runs from the block's first line to its last (and on to the next quoted block),
        // measured on the laid-out lines: the block's box is not its text's height.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const int depth = b.blockFormat().intProperty(kRenderedQuoteProperty);
            const QTextLayout* lines = b.layout();
            if (depth <= 0 || !lines || lines->lineCount() == 0) continue;
            const QRectF r = doc.documentLayout()->blockBoundingRect(b);
            const QTextLine first = lines->lineAt(0), last = lines->lineAt(lines->lineCount() - 1);
            const double top = lines->position().y() + first.y();
            double bottom = lines->position().y() + last.y() + last.height();
            const QTextBlock next = b.next();
            if (next.isValid() && next.blockFormat().intProperty(kRenderedQuoteProperty) >= depth)
                bottom = doc.documentLayout()->blockBoundingRect(next).top();
            p.fillRect(
                QRectF(r.left() + b.blockFormat().leftMargin() - 15, top, 3, std::max(0.0, bottom - top)),
                scheme.primary);
        }
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
    }
}

int AnswerHtmlView::pieceAt(const QPoint& pt) const {
    for (size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& piece = _pieces[i];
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
    _pressLink = linkAt(_pressAt);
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
