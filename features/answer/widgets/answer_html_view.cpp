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
#include <QTimer>

#include <deque>
#include <optional>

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
    for (const AnswerHtmlBlock& block : *_blocks) appendPieces(*block, _pieces);
    for (auto& piece : _pieces)
        if (piece.widget) piece.widget->show();
}

void AnswerHtmlView::appendPieces(const std::vector<AnswerHtmlPiece>& block, std::vector<Piece>& out) {
    for (const AnswerHtmlPiece& piece : block) {
        QWidget* widget = nullptr;
        switch (piece.kind) {
            case AnswerHtmlPiece::Kind::text:
                out.push_back(Piece{piece.text.get(), nullptr});
                continue;
            case AnswerHtmlPiece::Kind::table:
                if (AnswerTableCard* kept =
                        TableCardPool::instance().take(piece.tableRows, piece.tableHeader, _styleKey)) {
                    if (kept->parentWidget() != this) kept->setParent(this);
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
        out.push_back(Piece{nullptr, widget});
    }
}

void AnswerHtmlView::setHtml(const QString& html) {
    _wanted = html;
    if (html == _html) return;
    const Style st = styleFor(this, _options.flavor);
    const AnswerHtmlBlocks before = _blocks;
    if (st.key == _styleKey && before &&
        !prepareAnswerHtmlBlocks(html, st, _options.isPicture, width(), std::chrono::milliseconds(4))) {
        // Many blocks to build (a finished answer that its final cleaning changed in many places):
        // a few each turn of the event loop, so that frames keep coming; the text shown stays
        // until all of them are at hand.
        if (!_preparing) {
            _preparing = true;
            QTimer::singleShot(0, this, [this] {
                _preparing = false;
                if (_wanted != _html) setHtml(_wanted);
            });
        }
        return;
    }
    _html = html;
    if (st.key != _styleKey || !before) {
        clearSelection();
        build(st);
        resizeEvent(nullptr);
        updateGeometry();
        update();
        return;
    }
    // A streamed answer changes its last blocks, a finished one those its final cleaning touched:
    // the blocks the two texts share keep their pieces, with their widgets and heights.
    _blocks = buildAnswerHtmlBlocks(_html, st, _options.isPicture);
    QHash<const void*, QList<size_t>> oldAt;  // a block's first pieces, once for each time it stands
    for (size_t b = 0, at = 0; b < before->size(); at += (*before)[b]->size(), ++b)
        oldAt[(*before)[b].get()].append(at);
    std::vector<std::optional<size_t>> from((*_blocks).size());  // the old first piece of each kept block
    std::vector<bool> kept(_pieces.size(), false);
    for (size_t b = 0; b < _blocks->size(); ++b) {
        auto it = oldAt.find((*_blocks)[b].get());
        if (it == oldAt.end() || it->isEmpty()) continue;
        from[b] = it->takeFirst();
        for (size_t k = 0; k < (*_blocks)[b]->size(); ++k) kept[*from[b] + k] = true;
    }
    // The first piece that is not the one that stood there before.
    size_t changedFrom = SIZE_MAX;
    auto changedAt = [&](size_t i) { changedFrom = std::min(changedFrom, i); };
    for (size_t i = 0; i < _pieces.size(); ++i) {
        if (kept[i]) continue;
        changedAt(i);
        QWidget* widget = _pieces[i].widget;
        if (!widget) continue;
        // A table waits here for the new pieces, which take it back when they show it again.
        auto* card = qobject_cast<AnswerTableCard*>(widget);
        if (card && card->parent() == this && TableCardPool::instance().put(card, _styleKey, this)) continue;
        widget->hide();
        widget->deleteLater();
    }
    std::vector<Piece> next;
    next.reserve(_pieces.size() + 8);
    for (size_t b = 0; b < _blocks->size(); ++b) {
        const size_t at = next.size();
        if (from[b]) {
            next.insert(next.end(), _pieces.begin() + qsizetype(*from[b]),
                        _pieces.begin() + qsizetype(*from[b] + (*_blocks)[b]->size()));
        } else {
            appendPieces(*(*_blocks)[b], next);
            for (size_t i = at; i < next.size(); ++i)
                if (next[i].widget) next[i].widget->show();
        }
        if (!from[b] || *from[b] != at) changedAt(at);
    }
    if (next.size() != _pieces.size()) changedAt(std::min(next.size(), _pieces.size()));
    if (changedFrom != SIZE_MAX) {
        // Carets and a pressed link in a piece from there on may point elsewhere now.
        const int first = int(changedFrom);
        if (std::max(_anchor.piece, _focus.piece) >= first) {
            _anchor = _focus = {};
            _selecting = false;
        }
        if (_pressPiece >= first) _pressLink = nullptr;
        const int y = changedFrom < _pieces.size() ? _pieces[changedFrom].y : _laidHeight;
        update(QRect(0, y, width(), std::max(0, height() - y)));
    }
    _pieces = std::move(next);
    invalidateLayout();
    resizeEvent(nullptr);
    updateGeometry();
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

}  // namespace tovik::answer
