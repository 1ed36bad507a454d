// Builds the answer's HTML into pieces, one top-level chunk at a time: runs of text and inline
// elements into documents; tables, reading times and pictures into pieces the view shows as widgets.
#include "features/answer/widgets/answer_html_parts.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_table.h"
#include "platform/html/html_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>

namespace tovik::answer::html_build {

using html::HtmlDocument;
using html::NodeId;
using html::NodeKind;

namespace {
using Style = AnswerHtmlStyle;

// Bounds the recursion of DocBuilder::walk, counted from each top-level node of a group.
constexpr int kMaxDepth = 64;

// These vanish with everything inside them, while an element that is merely unknown still has its
// children shown as inline text.
const QSet<QString>& droppedElements() {
    static const QSet<QString> s{u"script"_qs, u"style"_qs,    u"noscript"_qs, u"template"_qs, u"iframe"_qs,
                                 u"object"_qs, u"embed"_qs,    u"form"_qs,     u"input"_qs,    u"button"_qs,
                                 u"select"_qs, u"textarea"_qs, u"option"_qs,   u"head"_qs,     u"title"_qs,
                                 u"meta"_qs,   u"link"_qs,     u"base"_qs,     u"svg"_qs,      u"math"_qs,
                                 u"canvas"_qs, u"video"_qs,    u"audio"_qs,    u"source"_qs,   u"track"_qs,
                                 u"frame"_qs,  u"frameset"_qs, u"applet"_qs,   u"dialog"_qs};
    return s;
}

}  // namespace

// Both halves of the build read this set: walk starts a new text block for these names, and
// buildChunk gives such an element a document of its own. Table cells are not in it, so a table
// that ends up built as text runs its cells together within the row's block.
const QSet<QString>& blockElements() {
    static const QSet<QString> s{
        u"p"_qs,       u"div"_qs,     u"section"_qs, u"article"_qs,    u"header"_qs,     u"footer"_qs,
        u"main"_qs,    u"aside"_qs,   u"nav"_qs,     u"figure"_qs,     u"figcaption"_qs, u"center"_qs,
        u"address"_qs, u"details"_qs, u"summary"_qs, u"dl"_qs,         u"dt"_qs,         u"dd"_qs,
        u"h1"_qs,      u"h2"_qs,      u"h3"_qs,      u"h4"_qs,         u"h5"_qs,         u"h6"_qs,
        u"ul"_qs,      u"ol"_qs,      u"li"_qs,      u"blockquote"_qs, u"pre"_qs,        u"hr"_qs,
        u"body"_qs,    u"html"_qs,    u"table"_qs,   u"tr"_qs,         u"caption"_qs};
    return s;
}

namespace {

// The line height is fixed in pixels: size 16 at 1.65 gives lines of 26.4, whatever smaller or
// larger runs stand in them.
QTextBlockFormat blockFormat(const Style& st, double size, double lineHeight, double top, double bottom) {
    QTextBlockFormat bf;
    bf.setTopMargin(top);
    bf.setBottomMargin(bottom);
    bf.setLineHeight(size * lineHeight, QTextBlockFormat::FixedHeight);
    Q_UNUSED(st);
    return bf;
}

// A plain href wins; otherwise the first non-empty attribute whose name ends in "href" in any case
// is taken, such as data-href. An empty result means the reference has no link.
QString referenceUrl(const HtmlDocument& d, NodeId n) {
    const QString href = d.attr(n, QStringLiteral("href"));
    if (!href.isEmpty()) return href;
    for (const auto& [name, value] : d.attributes(n))
        if (name.toLower().endsWith(u"href") && !value.isEmpty()) return value;
    return QString();
}

// Builds the text of one group of top-level nodes into a document.
class DocBuilder {
  public:
    DocBuilder(RenderedText& out, const Style& st, const HtmlDocument& d)
        : _out(out), _st(st), _d(d), _cur(&out.doc) {
        // Not laid out while built: a document without a page size is not, and its first layout
        // would be at no width at all, thrown away when a view asks at its own (it was nearly half
        // of a block's build). RenderedText::laidOutAt lays it out at the asked width.
        out.doc.setPageSize(QSizeF(0, 0));
        out.doc.setDocumentMargin(0);
        out.doc.setIndentWidth(18);
        out.doc.setDefaultFont(st.base);
        out.doc.setUndoRedoEnabled(false);
        registerInlineObjects(out.doc);
        _base.setFont(st.base);
        _base.setForeground(st.text);
        _cur.setBlockFormat(blockFormat(st, st.baseSize, st.lineHeight, 0, 0));
        _cur.setBlockCharFormat(_base);
        // One edit: the document has its layout already (the inline objects' handlers), which
        // otherwise lays the block out again after every insert, a paragraph's runs one by one
        // (a long paragraph with links took tens of milliseconds).
        _cur.beginEditBlock();
    }
    // Ends the edit: the layout sees the document once.
    void finish() { _cur.endEditBlock(); }

    // Each top-level node starts again from the base format, but the whitespace and block flags
    // carry over from the node before, so neighbouring inline nodes join into one paragraph.
    void add(NodeId n) {
        Ctx ctx;
        ctx.fmt = _base;
        ctx.size = _st.baseSize;
        walk(n, ctx, 0);
    }

  private:
    // The formatting in force at one point of the tree. It is passed down by value, so what an
    // element changes reaches its descendants and is gone for its siblings.
    struct Ctx {
        QTextCharFormat fmt;
        double size = 16;
        double lineHeight = 1.65;
        bool link = false;
        bool pre = false;
        int quote = 0;
        int listDepth = 0;
        // Points at the list variable of the enclosing ul or ol, shared by all its items although
        // the context is copied; null outside a list.
        QTextList** list = nullptr;
        QTextListFormat::Style listStyle = QTextListFormat::ListDisc;
    };

    // Opens a block and resets the flags that describe the position within one. Quotation depth is
    // applied here, so every kind of block inside a blockquote is indented: depth 2 adds 30 to the
    // left margin.
    void startBlock(QTextBlockFormat bf, const Ctx& ctx) {
        if (ctx.quote > 0) {
            bf.setLeftMargin(bf.leftMargin() + 15 * ctx.quote);
            bf.setProperty(kRenderedQuoteProperty, ctx.quote);
        }
        // A new document already holds one empty block. The first block reuses it, since inserting
        // one would leave a blank line at the top.
        if (!_used) {
            _cur.setBlockFormat(bf);
            _cur.setBlockCharFormat(ctx.fmt);
        } else {
            _cur.insertBlock(bf, ctx.fmt);
        }
        _used = true;
        _atBlockStart = true;
        _afterObject = false;
        _pendingSpace = false;
        _needBlock = false;
    }

    // Opens a plain block for text or an object with no block element of its own, such as loose
    // words after a list. It does nothing while a block is open.
    void ensureBlock(const Ctx& ctx) {
        if (_needBlock || !_used)
            startBlock(blockFormat(_st, ctx.size, ctx.lineHeight, 0, ctx.quote > 0 ? 12 : 0), ctx);
    }

    // Adds text with whitespace collapsed as HTML does. A space is only remembered, and written
    // when the next visible character comes, so spaces at the start or end of a block disappear
    // and a run split over several elements still gives one space.
    void text(const QString& s, const Ctx& ctx) {
        QString run;
        auto flush = [&] {
            if (run.isEmpty()) return;
            ensureBlock(ctx);
            _cur.insertText(run, ctx.fmt);
            _atBlockStart = false;
            run.clear();
        };
        for (qsizetype i = 0; i < s.size(); ++i) {
            QChar c = s[i];
            if (ctx.pre) {
                if (c == u'\r') continue;
                // A line separator breaks the line without ending the block, so the preformatted
                // text stays in one block with one background and one bottom margin.
                if (c == u'\n') c = QChar::LineSeparator;
                if (run.isEmpty()) ensureBlock(ctx);
                run.append(c);
                continue;
            }
            const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
            if (space) {
                // The flag outlives this call: in "a <b> b</b>" both spaces set it and a single
                // one is written before the second letter.
                _pendingSpace = true;
                _afterObject = false;
                continue;
            }
            // No space is written at the start of a block, nor when the previous block has been
            // closed and this character is about to open the next.
            if (_pendingSpace && !_atBlockStart && !(run.isEmpty() && _needBlock)) {
                // A space where a link (or underline, or code's background) starts or ends belongs
                // to the text outside it: the underline starts and ends with the link's words.
                const QTextCharFormat before = _cur.charFormat();
                // True where the new format has a property the text before the cursor lacks. In
                // "see <a>docs </a>now" the first space takes the format of "see", and the second
                // waits and goes into the run of "now".
                const auto starts = [&](QTextFormat::Property p) {
                    return ctx.fmt.hasProperty(p) && !before.hasProperty(p);
                };
                if (run.isEmpty() && ((ctx.fmt.isAnchor() && !before.isAnchor()) ||
                                      (ctx.fmt.fontUnderline() && !before.fontUnderline()) ||
                                      starts(QTextFormat::BackgroundBrush)))
                    _cur.insertText(QStringLiteral(" "), before);
                else
                    run.append(u' ');
            }
            _pendingSpace = false;
            if (_needBlock || !_used) {
                // The block is opened before the character is stored, not by the last flush.
                // startBlock clears the pending space, so opening it that late would lose the
                // space in "a <b>b</b>", where the first text ends with one.
                flush();
                ensureBlock(ctx);
            }
            if (_afterObject && run.isEmpty() && QStringView(u".,;:!?)]%").contains(c) &&
                (i + 1 == s.size() || s[i + 1].isSpace())) {
                // A line may break after an inline object whatever follows it, and a reference's
                // full stop stood alone on the next line. Taking no room of its own, the mark fits
                // on the object's line at every width; the space after it covers its glyph.
                QTextCharFormat held = ctx.fmt;
                const QFont font = held.font().resolve(_st.base);
                held.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                // The negative spacing cancels the glyph's own advance: a full stop 4 wide gets -4
                // and takes up 0.
                held.setFontLetterSpacing(-QFontMetricsF(font).horizontalAdvance(c));
                _cur.insertText(QString(c), held);
                // Only the first mark after an object is held this way, and only when whitespace
                // or the end of this text follows it.
                _afterObject = false;
                _atBlockStart = false;
                continue;
            }
            _afterObject = false;
            run.append(c);
            _atBlockStart = false;
        }
        flush();
    }

    // Puts a pill into the line as one object replacement character; its label, colours and link
    // index travel as properties of the character's format. The link is an index into the
    // document's links, or -1 for none.
    void pill(PillKind kind, const QString& label, int link, const Ctx& ctx) {
        ensureBlock(ctx);
        if (_pendingSpace && !_atBlockStart) _cur.insertText(QStringLiteral(" "), ctx.fmt);
        _pendingSpace = false;
        QTextCharFormat f = ctx.fmt;
        // The pill starts from the surrounding format, so underline, weight and anchor are reset
        // here; otherwise a pill inside a link or a heading would inherit them.
        f.setFontUnderline(false);
        f.setFontWeight(400);
        f.setObjectType(kPillObject);
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        f.setProperty(kPillKind, int(kind));
        f.setProperty(kPillLabel, label);
        f.setProperty(kRenderedLinkProperty, link);
        f.setProperty(kPillColor, kind == PillKind::mark ? _st.primary : kLinkBlue);
        f.setProperty(kPillBackground, paint::scaleAlpha(_st.primary, 0.075));
        f.setProperty(kPillBorder, kLinkBlue);
        f.setAnchor(false);
        _cur.insertText(QString(QChar::ObjectReplacementCharacter), f);
        _atBlockStart = false;
        _afterObject = true;
    }

    // Records a link and returns its index, which the text's format then stores. Links are only
    // appended while building, so an index handed out earlier stays right.
    int addLink(RenderedLink::Kind kind, NodeId n, const QString& href) {
        RenderedLink l;
        l.kind = kind;
        l.href = href;
        l.attributes = _d.attributes(n);
        l.text = _d.textContent(n).trimmed();
        _out.links.push_back(std::move(l));
        return int(_out.links.size()) - 1;
    }

    void children(NodeId n, const Ctx& ctx, int depth) {
        for (NodeId c : _d.children(n)) walk(c, ctx, depth + 1);
    }

    // Turns one node and its subtree into text. Special elements are handled first and return;
    // inline elements then adjust the context and fall through to their children; block elements
    // come last, as they also open and close blocks.
    void walk(NodeId n, Ctx ctx, int depth) {
        const NodeKind kind = _d.kind(n);
        if (kind == NodeKind::Text) {
            text(_d.text(n), ctx);
            return;
        }
        if (kind == NodeKind::Comment) return;
        if (kind == NodeKind::Document) {
            children(n, ctx, depth);
            return;
        }
        const QString& name = _d.name(n);
        if (droppedElements().contains(name)) return;
        if (depth > kMaxDepth) {  // past the cap the rest is plain text
            text(_d.textContent(n), ctx);
            return;
        }
        if (name == u"br") {
            ensureBlock(ctx);
            _cur.insertText(QString(QChar::LineSeparator), ctx.fmt);
            // Treated like a block start so that whitespace after the break does not indent the
            // next line.
            _atBlockStart = true;
            _afterObject = false;
            _pendingSpace = false;
            return;
        }
        if (name == u"hr") {
            QTextBlockFormat bf = blockFormat(_st, ctx.size, ctx.lineHeight, 8, 8);
            bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
            startBlock(bf, ctx);
            // The rule has its block to itself; whatever follows must open another.
            _needBlock = true;
            return;
        }
        if (name == u"img") {
            const QString src = _d.attr(n, QStringLiteral("src"));
            if (src.isEmpty()) return;
            ensureBlock(ctx);
            // Built from an empty format rather than the surrounding one, so underline, colour and
            // anchor do not pass to the thumbnail.
            QTextCharFormat f;
            f.setObjectType(kThumbObject);
            f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            f.setProperty(kImageSrc, src);
            f.setProperty(kPillBackground, _st.codeBackground);
            f.setProperty(kRenderedLinkProperty, -1);
            _cur.insertText(QString(QChar::ObjectReplacementCharacter), f);
            _atBlockStart = false;
            _afterObject = true;
            return;
        }
        if (name == u"a") {
            const bool advertiser = _d.hasClass(n, QStringLiteral("advertiser-source"));
            if (advertiser) {
                const int link =
                    addLink(RenderedLink::Kind::advertiser, n, _d.attr(n, QStringLiteral("href")));
                const QString label = _d.textContent(n).trimmed();
                pill(PillKind::advertiser, label.isEmpty() ? QStringLiteral("Source") : label, link, ctx);
                return;
            }
            // An anchor without href looks like a link but gets no entry in the links and no
            // index.
            ctx.fmt.setForeground(kLinkBlue);
            ctx.fmt.setFontUnderline(true);
            ctx.fmt.setUnderlineColor(kLinkBlue);
            ctx.fmt.setFontWeight(400);
            if (const auto href = _d.attribute(n, QStringLiteral("href"))) {
                const int link = addLink(RenderedLink::Kind::link, n, *href);
                ctx.fmt.setAnchor(true);
                ctx.fmt.setAnchorHref(*href);
                ctx.fmt.setProperty(kRenderedLinkProperty, link);
            }
            // Tells strong and b further down to leave the link's colour and weight alone.
            ctx.link = true;
            children(n, ctx, depth);
            return;
        }
        if (name == u"ref") {
            const QString url = referenceUrl(_d, n);
            // Without a URL the pill is still shown, with index -1.
            const int link = url.isEmpty() ? -1 : addLink(RenderedLink::Kind::ref, n, url);
            const QString label = _d.textContent(n).trimmed();
            pill(PillKind::ref, label.isEmpty() ? QStringLiteral("Source") : label, link, ctx);
            return;
        }
        if (name == u"mark") {
            // The label bypasses text(), so its whitespace is collapsed here.
            pill(PillKind::mark, _d.textContent(n).simplified(), -1, ctx);
            return;
        }
        if (name == u"strong" || name == u"b") {
            if (!ctx.link) {
                ctx.fmt.setFontWeight(600);
                ctx.fmt.setForeground(_st.text);
            }
        } else if (name == u"em" || name == u"i" || name == u"cite" || name == u"var" || name == u"dfn") {
            ctx.fmt.setFontItalic(true);
        } else if (name == u"u" || name == u"ins") {
            ctx.fmt.setFontUnderline(true);
        } else if (name == u"s" || name == u"del" || name == u"strike") {
            ctx.fmt.setFontStrikeOut(true);
        } else if (name == u"code" || name == u"kbd" || name == u"samp" || name == u"tt") {
            ctx.fmt.setFontFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("monospace")});
            ctx.fmt.clearProperty(QTextFormat::FontPointSize);  // the pixel size below decides
            QFont f = ctx.fmt.font();
            f.setPixelSize(qRound(ctx.size * 0.88));
            // Only the properties set on this font are written back, so bold or italic from an
            // outer element survives. At size 16 the code font becomes 14 pixels (14.08 rounded).
            ctx.fmt.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
            ctx.fmt.setBackground(_st.codeBackground);
        } else if (name == u"sub") {
            ctx.fmt.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        } else if (name == u"sup") {
            ctx.fmt.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (name == u"small") {
            // ctx.size stays as it was, so a small inside a small does not shrink again.
            QFont f = ctx.fmt.font();
            f.setPixelSize(qRound(ctx.size * 0.85));
            ctx.fmt.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
        }
        // Unknown elements also pass through here: the tag has no effect and its content is kept.
        if (!blockElements().contains(name)) {
            children(n, ctx, depth);
            return;
        }
        // Block elements.
        double top = 0, bottom = 0;
        if (name == u"p") {
            bottom = 12;
        } else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
            // Headings from h2 to h6 share one look; only h1 has its own.
            const bool h1 = name[1] == u'1';
            ctx.fmt.setFont(h1 ? _st.h1 : _st.h2);
            ctx.fmt.setForeground(_st.text);
            ctx.size = h1 ? _st.h1Size : _st.h2Size;
            ctx.lineHeight = 1.35;
            top = h1 ? 4 : 16;
            bottom = h1 ? 12 : 8;
        } else if (name == u"blockquote") {
            ++ctx.quote;
            ctx.fmt.setForeground(_st.variant);
            ctx.fmt.setFontItalic(true);
            ctx.lineHeight = 1.55;
            // Asks for a new block instead of starting one, so a quotation that opens with a
            // paragraph gets no empty block before it. Loose text inside gets its block from
            // ensureBlock.
            _needBlock = true;
            children(n, ctx, depth);
            _needBlock = true;
            return;
        } else if (name == u"pre") {
            ctx.pre = true;
            ctx.fmt.setFontFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("monospace")});
            QFont f = ctx.fmt.font();
            f.setPixelSize(qRound(ctx.size * 0.85));
            ctx.fmt.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
            ctx.lineHeight = 1.45;
            bottom = 12;
            // The height follows the reduced font: at size 16 it is 16 * 0.85 * 1.45, or 19.72 per
            // line.
            QTextBlockFormat bf = blockFormat(_st, ctx.size * 0.85, ctx.lineHeight, 0, bottom);
            bf.setBackground(_st.codeBackground);
            startBlock(bf, ctx);
            children(n, ctx, depth);
            _needBlock = true;
            return;
        } else if (name == u"ul" || name == u"ol") {
            // Stays null until the first item creates the list, so an element without items makes
            // none.
            QTextList* list = nullptr;
            Ctx inner = ctx;
            inner.list = &list;
            inner.listStyle = name == u"ol" ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
            inner.listDepth = ctx.listDepth + 1;
            _needBlock = true;
            children(n, inner, depth);
            // Items are 6 apart; the last item of an outermost list gets 12, the same gap as after
            // a paragraph. Nested lists keep 6 so that the outer list does not break apart.
            if (list && list->count() > 0 && ctx.listDepth == 0) {
                QTextCursor last(list->item(list->count() - 1));
                QTextBlockFormat bf = last.blockFormat();
                bf.setBottomMargin(12);
                last.setBlockFormat(bf);
            }
            _needBlock = true;
            return;
        } else if (name == u"li") {
            // Every item opens its own block, which then becomes the first member of a new list or
            // joins the existing one. An item with no list around it stays a plain block without a
            // marker.
            startBlock(blockFormat(_st, ctx.size, ctx.lineHeight, 0, 6), ctx);
            if (ctx.list) {
                if (!*ctx.list) {
                    QTextListFormat lf;
                    lf.setStyle(ctx.listStyle);
                    lf.setIndent(ctx.listDepth);
                    *ctx.list = _cur.createList(lf);
                } else {
                    (*ctx.list)->add(_cur.block());
                }
            }
            Ctx inner = ctx;
            inner.list = nullptr;  // nested lists make their own
            children(n, inner, depth);
            _needBlock = true;
            return;
        }
        // Inside a quotation no block ends with less than 12, so an h2 there gets 12 instead of 8.
        if (ctx.quote > 0) bottom = std::max(bottom, 12.0);
        startBlock(blockFormat(_st, ctx.size, ctx.lineHeight, top, bottom), ctx);
        children(n, ctx, depth);
        // Closes the block without inserting another, so nothing trails at the end of the document
        // and the next text opens its own.
        _needBlock = true;
    }

    RenderedText& _out;
    const Style& _st;
    // Held by reference, like the output and the style, so all three must outlive the builder.
    const HtmlDocument& _d;
    QTextCursor _cur;
    QTextCharFormat _base;
    // False until the document's initial block has been taken over by startBlock.
    bool _used = false;
    bool _atBlockStart = true;
    bool _afterObject = false;  // the last thing put in was a pill or a thumbnail
    // Whitespace was seen and not yet written.
    bool _pendingSpace = false;
    // The current block is finished; the next text or object has to open a new one.
    bool _needBlock = false;
};

}  // namespace

// One top-level chunk of answer HTML as its pieces: grouped text built into documents, and the
// nodes that the view shows as widgets.
void buildChunk(const QString& html, const Style& st, bool picture, std::vector<AnswerHtmlPiece>& pieces) {
    // Node ids are only meaningful with this document, which therefore lives until the last piece
    // is built.
    const HtmlDocument d = HtmlDocument::parseFragment(html);

    // Images count as widgets only when the caller asks for pictures; otherwise DocBuilder sets
    // them in the text as thumbnails.
    auto isWidgetNode = [&](NodeId n) {
        if (!d.isElement(n)) return false;
        const QString& name = d.name(n);
        return name == u"table" || name == u"readtime" || (picture && name == u"img");
    };
    // Asked of every top-level node: the selectors are read once.
    static const html::Selector widgetBelow(u"table, readtime");
    static const html::Selector imageBelow(u"img");
    auto containsWidgetNode = [&](NodeId n) {
        if (!d.isElement(n)) return false;
        if (d.querySelector(n, widgetBelow) != html::kNoNode) return true;
        return picture && d.querySelector(n, imageBelow) != html::kNoNode;
    };

    // Neighbouring nodes waiting to be built into one document.
    QList<NodeId> group;
    // Builds the waiting nodes into a text piece and empties the group. It has to run before a
    // widget piece is added, or the text would come after the widget it preceded.
    auto flush = [&] {
        if (group.isEmpty()) return;
        bool blank = true;
        // Whitespace between two blocks is dropped here, before a document is made for it.
        for (NodeId n : group) {
            if (d.kind(n) != NodeKind::Text || !d.text(n).trimmed().isEmpty()) blank = false;
        }
        if (!blank) {
            auto text = std::make_shared<RenderedText>();
            DocBuilder builder(*text, st, d);
            for (NodeId n : group) builder.add(n);
            builder.finish();
            // An HTML comment or an empty paragraph passes the test above yet leaves no text, so
            // the result is checked again. Links alone are enough to keep a piece.
            if (!text->doc.toPlainText().trimmed().isEmpty() || !text->links.empty()) {
                // A kept block is painted again by every later view of a streamed answer: its
                // lines keep their shaped glyphs (Qt drops them after each layout and shapes
                // them anew on every paint otherwise).
                for (QTextBlock b = text->doc.begin(); b.isValid(); b = b.next())
                    b.layout()->setCacheEnabled(true);
                AnswerHtmlPiece piece;
                piece.text = text;
                pieces.push_back(std::move(piece));
            }
        }
        group.clear();
    };
    // Adds a table, reading time or picture as its own piece, or nothing if it has no rows, no
    // label or no source.
    auto addWidget = [&](NodeId n) {
        const QString& name = d.name(n);
        AnswerHtmlPiece piece;
        if (name == u"table") {
            if (d.querySelector(n, u"tr") == html::kNoNode) return;  // an empty table renders nothing
            piece.kind = AnswerHtmlPiece::Kind::table;
            piece.tableRows = parseAnswerTable(d, n);
            // One header cell anywhere in the table is enough to set the flag.
            piece.tableHeader = d.querySelector(n, u"th") != html::kNoNode;
        } else if (name == u"readtime") {
            piece.label = d.textContent(n).trimmed();
            if (piece.label.isEmpty()) return;
            piece.kind = AnswerHtmlPiece::Kind::readTime;
        } else {
            piece.src = d.attr(n, QStringLiteral("src"));
            if (piece.src.isEmpty()) return;
            piece.kind = AnswerHtmlPiece::Kind::picture;
            piece.width = answerImagePx(d.attr(n, QStringLiteral("width")));
            piece.height = answerImagePx(d.attr(n, QStringLiteral("height")));
        }
        pieces.push_back(std::move(piece));
    };

    // Iterative walk over the containers that hold widget nodes; everything else is grouped text.
    std::vector<std::pair<NodeId, size_t>> stack{{d.root(), 0}};
    while (!stack.empty()) {
        // These are references into the stack: after the pop or the push below they no longer
        // hold, so the child index is advanced before a container is pushed.
        auto& [node, next] = stack.back();
        const auto& kids = d.children(node);
        if (next >= kids.size()) {
            stack.pop_back();
            // Text at the end of a container is finished here, so it does not merge with what
            // follows the container.
            flush();
            continue;
        }
        const NodeId c = kids[next++];
        if (isWidgetNode(c)) {
            flush();
            addWidget(c);
        } else if (containsWidgetNode(c) && stack.size() < 32) {
            // A container around a widget is opened up: a div with "intro", a table and "outro"
            // gives a text piece, a table piece and another text piece. Once the stack is 32 deep,
            // the container is built as text with everything in it.
            flush();
            stack.push_back({c, 0});
        } else if (d.isElement(c) && blockElements().contains(d.name(c))) {
            // A block element becomes a piece alone, while inline neighbours share one: "<p>a</p>b
            // <b>c</b><p>d</p>" gives three pieces, the middle one reading "b c".
            flush();
            group.append(c);
            flush();
        } else {
            group.append(c);
        }
    }
    flush();
}

}  // namespace tovik::answer::html_build
