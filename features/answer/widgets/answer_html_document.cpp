#include "features/answer/widgets/answer_html_document.h"

#include "features/answer/widgets/answer_images.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_table.h"
#include "platform/html/html_document.h"
#include "platform/regex/regex.h"
#include "platform/text/shared_prefix.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextList>
#include <QTextObjectInterface>

#include <list>

namespace tovik::answer {

using html::HtmlDocument;
using html::NodeId;
using html::NodeKind;

namespace {

constexpr int kPillObject = QTextFormat::UserObject + 1;
constexpr int kThumbObject = QTextFormat::UserObject + 2;
constexpr int kPillLabel = QTextFormat::UserProperty + 12;
constexpr int kPillKind = QTextFormat::UserProperty + 13;
constexpr int kPillColor = QTextFormat::UserProperty + 14;
constexpr int kPillBackground = QTextFormat::UserProperty + 15;
constexpr int kImageSrc = QTextFormat::UserProperty + 16;
constexpr int kPillBorder = QTextFormat::UserProperty + 17;
constexpr int kMaxDepth = 64;

enum class PillKind { ref, mark, advertiser };

}  // namespace

namespace {
using Style = AnswerHtmlStyle;

// Draws the inline pills and thumbnails of every answer document.
class InlineObjects final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
  public:
    static InlineObjects* instance() {
        static auto* handler = new InlineObjects;  // lives for the process
        return handler;
    }

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        if (format.objectType() == kThumbObject) return {28, 28};
        const QTextCharFormat cf = format.toCharFormat();
        const QFontMetricsF fm(cf.font());
        const QString label = format.property(kPillLabel).toString();
        const auto kind = PillKind(format.intProperty(kPillKind));
        const double w = fm.horizontalAdvance(label);
        switch (kind) {
            case PillKind::ref:
                return {w + 3, fm.height()};
            case PillKind::mark:
                return {w + 8, fm.height() + 2};
            case PillKind::advertiser:
                return {w + 16, fm.height() + 4};
        }
        return {w, fm.height()};
    }

    void drawObject(QPainter* p, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (format.objectType() == kThumbObject) {
            drawThumb(p, rect, format.property(kImageSrc).toString(),
                      format.property(kPillBackground).value<QColor>());
            p->restore();
            return;
        }
        const QTextCharFormat cf = format.toCharFormat();
        QFont f = cf.font();
        f.setUnderline(false);
        const auto kind = PillKind(format.intProperty(kPillKind));
        const QColor color = format.property(kPillColor).value<QColor>();
        const QString label = format.property(kPillLabel).toString();
        QRectF box = rect;
        if (kind == PillKind::mark) {
            p->setPen(Qt::NoPen);
            p->setBrush(format.property(kPillBackground).value<QColor>());
            p->drawRoundedRect(box.adjusted(0, 1, 0, -1), 4, 4);
            f.setWeight(QFont::Medium);
        } else if (kind == PillKind::advertiser) {
            p->setPen(QPen(format.property(kPillBorder).value<QColor>(), 1));
            p->setBrush(Qt::NoBrush);
            const QRectF pill = box.adjusted(0.5, 1.5, -0.5, -1.5);
            p->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        } else {
            box.adjust(3, 0, 0, 0);
            f.setUnderline(true);
        }
        p->setFont(f);
        p->setPen(color);
        p->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label);
        p->restore();
    }

  private:
    static void drawThumb(QPainter* p, const QRectF& rect, const QString& src, const QColor& ground) {
        QImage image;
        const auto status = AnswerImageStore::instance().request(src, &image, 56);
        QPainterPath clip;
        clip.addRoundedRect(rect, 4, 4);
        p->setClipPath(clip);
        p->fillRect(rect, ground);
        if (status == AnswerImageStore::Status::ready) {
            const QRectF target = ui::fittedRect(image.size(), rect, ui::BoxFit::cover, Qt::AlignCenter);
            p->drawImage(target, image);
        } else if (status == AnswerImageStore::Status::failed) {
            ui::TovikIcon::material(glyph::imageNotSupported).paint(*p, rect, 16, Qt::gray);
        }
    }
};

const QSet<QString>& droppedElements() {
    static const QSet<QString> s{u"script"_qs, u"style"_qs,    u"noscript"_qs, u"template"_qs, u"iframe"_qs,
                                 u"object"_qs, u"embed"_qs,    u"form"_qs,     u"input"_qs,    u"button"_qs,
                                 u"select"_qs, u"textarea"_qs, u"option"_qs,   u"head"_qs,     u"title"_qs,
                                 u"meta"_qs,   u"link"_qs,     u"base"_qs,     u"svg"_qs,      u"math"_qs,
                                 u"canvas"_qs, u"video"_qs,    u"audio"_qs,    u"source"_qs,   u"track"_qs,
                                 u"frame"_qs,  u"frameset"_qs, u"applet"_qs,   u"dialog"_qs};
    return s;
}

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

QTextBlockFormat blockFormat(const Style& st, double size, double lineHeight, double top, double bottom) {
    QTextBlockFormat bf;
    bf.setTopMargin(top);
    bf.setBottomMargin(bottom);
    bf.setLineHeight(size * lineHeight, QTextBlockFormat::FixedHeight);
    Q_UNUSED(st);
    return bf;
}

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
        out.doc.setDocumentMargin(0);
        out.doc.setIndentWidth(18);
        out.doc.setDefaultFont(st.base);
        out.doc.setUndoRedoEnabled(false);
        out.doc.documentLayout()->registerHandler(kPillObject, InlineObjects::instance());
        out.doc.documentLayout()->registerHandler(kThumbObject, InlineObjects::instance());
        _base.setFont(st.base);
        _base.setForeground(st.text);
        _cur.setBlockFormat(blockFormat(st, st.baseSize, st.lineHeight, 0, 0));
        _cur.setBlockCharFormat(_base);
    }

    void add(NodeId n) {
        Ctx ctx;
        ctx.fmt = _base;
        ctx.size = _st.baseSize;
        walk(n, ctx, 0);
    }

  private:
    struct Ctx {
        QTextCharFormat fmt;
        double size = 16;
        double lineHeight = 1.65;
        bool link = false;
        bool pre = false;
        int quote = 0;
        int listDepth = 0;
        QTextList** list = nullptr;
        QTextListFormat::Style listStyle = QTextListFormat::ListDisc;
    };

    void startBlock(QTextBlockFormat bf, const Ctx& ctx) {
        if (ctx.quote > 0) {
            bf.setLeftMargin(bf.leftMargin() + 15 * ctx.quote);
            bf.setProperty(kRenderedQuoteProperty, ctx.quote);
        }
        if (!_used) {
            _cur.setBlockFormat(bf);
            _cur.setBlockCharFormat(ctx.fmt);
        } else {
            _cur.insertBlock(bf, ctx.fmt);
        }
        _used = true;
        _atBlockStart = true;
        _pendingSpace = false;
        _needBlock = false;
    }

    void ensureBlock(const Ctx& ctx) {
        if (_needBlock || !_used)
            startBlock(blockFormat(_st, ctx.size, ctx.lineHeight, 0, ctx.quote > 0 ? 12 : 0), ctx);
    }

    void text(const QString& s, const Ctx& ctx) {
        QString run;
        auto flush = [&] {
            if (run.isEmpty()) return;
            ensureBlock(ctx);
            _cur.insertText(run, ctx.fmt);
            _atBlockStart = false;
            run.clear();
        };
        for (QChar c : s) {
            if (ctx.pre) {
                if (c == u'\r') continue;
                if (c == u'\n') c = QChar::LineSeparator;
                if (run.isEmpty()) ensureBlock(ctx);
                run.append(c);
                continue;
            }
            const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
            if (space) {
                _pendingSpace = true;
                continue;
            }
            if (_pendingSpace && !_atBlockStart && !(run.isEmpty() && _needBlock)) {
                // A space where a link (or underline, or code's background) starts or ends belongs
                // to the text outside it: the underline starts and ends with the link's words.
                const QTextCharFormat before = _cur.charFormat();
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
                flush();
                ensureBlock(ctx);
            }
            run.append(c);
            _atBlockStart = false;
        }
        flush();
    }

    void pill(PillKind kind, const QString& label, int link, const Ctx& ctx) {
        ensureBlock(ctx);
        if (_pendingSpace && !_atBlockStart) _cur.insertText(QStringLiteral(" "), ctx.fmt);
        _pendingSpace = false;
        QTextCharFormat f = ctx.fmt;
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
    }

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
            _atBlockStart = true;
            _pendingSpace = false;
            return;
        }
        if (name == u"hr") {
            QTextBlockFormat bf = blockFormat(_st, ctx.size, ctx.lineHeight, 8, 8);
            bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
            startBlock(bf, ctx);
            _needBlock = true;
            return;
        }
        if (name == u"img") {
            const QString src = _d.attr(n, QStringLiteral("src"));
            if (src.isEmpty()) return;
            ensureBlock(ctx);
            QTextCharFormat f;
            f.setObjectType(kThumbObject);
            f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            f.setProperty(kImageSrc, src);
            f.setProperty(kPillBackground, _st.codeBackground);
            f.setProperty(kRenderedLinkProperty, -1);
            _cur.insertText(QString(QChar::ObjectReplacementCharacter), f);
            _atBlockStart = false;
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
            ctx.link = true;
            children(n, ctx, depth);
            return;
        }
        if (name == u"ref") {
            const QString url = referenceUrl(_d, n);
            const int link = url.isEmpty() ? -1 : addLink(RenderedLink::Kind::ref, n, url);
            const QString label = _d.textContent(n).trimmed();
            pill(PillKind::ref, label.isEmpty() ? QStringLiteral("Source") : label, link, ctx);
            return;
        }
        if (name == u"mark") {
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
            ctx.fmt.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
            ctx.fmt.setBackground(_st.codeBackground);
        } else if (name == u"sub") {
            ctx.fmt.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        } else if (name == u"sup") {
            ctx.fmt.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (name == u"small") {
            QFont f = ctx.fmt.font();
            f.setPixelSize(qRound(ctx.size * 0.85));
            ctx.fmt.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
        }
        if (!blockElements().contains(name)) {
            children(n, ctx, depth);
            return;
        }
        // Block elements.
        double top = 0, bottom = 0;
        if (name == u"p") {
            bottom = 12;
        } else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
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
            QTextBlockFormat bf = blockFormat(_st, ctx.size * 0.85, ctx.lineHeight, 0, bottom);
            bf.setBackground(_st.codeBackground);
            startBlock(bf, ctx);
            children(n, ctx, depth);
            _needBlock = true;
            return;
        } else if (name == u"ul" || name == u"ol") {
            QTextList* list = nullptr;
            Ctx inner = ctx;
            inner.list = &list;
            inner.listStyle = name == u"ol" ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
            inner.listDepth = ctx.listDepth + 1;
            _needBlock = true;
            children(n, inner, depth);
            if (list && list->count() > 0 && ctx.listDepth == 0) {
                QTextCursor last(list->item(list->count() - 1));
                QTextBlockFormat bf = last.blockFormat();
                bf.setBottomMargin(12);
                last.setBlockFormat(bf);
            }
            _needBlock = true;
            return;
        } else if (name == u"li") {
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
        if (ctx.quote > 0) bottom = std::max(bottom, 12.0);
        startBlock(blockFormat(_st, ctx.size, ctx.lineHeight, top, bottom), ctx);
        children(n, ctx, depth);
        _needBlock = true;
    }

    RenderedText& _out;
    const Style& _st;
    const HtmlDocument& _d;
    QTextCursor _cur;
    QTextCharFormat _base;
    bool _used = false;
    bool _atBlockStart = true;
    bool _pendingSpace = false;
    bool _needBlock = false;
};

// The shared cache of built chunks (their pieces), keyed by their markup and style.
class BlockCache {
  public:
    static BlockCache& instance() {
        static BlockCache cache;
        return cache;
    }
    using Pieces = AnswerHtmlBlock;
    Pieces find(const QString& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return nullptr;
        _entries.splice(_entries.begin(), _entries, it.value());
        return _entries.front().second;
    }
    void put(const QString& key, Pieces pieces) {
        if (_entries.size() >= 512) {
            _index.remove(_entries.back().first);
            _entries.pop_back();
        }
        _entries.emplace_front(key, std::move(pieces));
        _index.insert(key, _entries.begin());
    }
    int size() const { return int(_entries.size()); }
    void clear() {
        _entries.clear();
        _index.clear();
    }

  private:
    std::list<std::pair<QString, Pieces>> _entries;
    QHash<QString, std::list<std::pair<QString, Pieces>>::iterator> _index;
};

}  // namespace

QString injectReadLabel(const QString& html, const QString& label) {
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty()) return html;
    static const Regex heading(u"<\\s*(h[1-6])\\b[^>]*>.*?<\\s*/\\s*\\1\\s*>"_qs, u"is"_qs);
    const QString row = u"<readtime>"_qs + trimmed + u"</readtime>"_qs;
    if (const auto m = heading.exec(html, 0)) {
        QString out = html;
        out.insert(m->end(), row);
        return out;
    }
    return row + html;
}

std::optional<double> answerImagePx(const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v.isEmpty() || v.endsWith(u'%')) return std::nullopt;
    qsizetype n = 0;
    while (n < v.size() && ((v[n].isDigit() && v[n].unicode() < 128) || v[n] == u'.')) ++n;
    if (n == 0) return std::nullopt;
    bool ok = false;
    const double d = v.left(n).toDouble(&ok);
    if (!ok || !std::isfinite(d) || d <= 0) return std::nullopt;
    return d;
}

namespace {

// The answer's top-level blocks as source text: each block element with its content, and each run
// of text and inline elements between them. A growing answer changes only its last chunk, so the
// others are found in the block cache by their text without being parsed again.
// The top-level split of the text asked last: its chunks, and for each chunk but the last where
// it ends and how far the text decided that end (the tag that ended or started a block). A text
// that shares its beginning with it (a streamed answer, a word prefix closing its open tags)
// keeps the chunks whose ends were decided inside the shared part and resumes the scan there:
// at every such end nothing is open.
struct TopLevelSplit {
    QString html;
    QStringList chunks;
    QList<qsizetype> ends, decided;
};

// Scans html from `from`, where nothing is open, appending to `out`.
void splitTopLevelFrom(const QString& html, qsizetype from, TopLevelSplit& out) {
    static const QSet<QString> voids{u"area"_qs,   u"base"_qs,  u"br"_qs,    u"col"_qs,  u"embed"_qs,
                                     u"hr"_qs,     u"img"_qs,   u"input"_qs, u"link"_qs, u"meta"_qs,
                                     u"source"_qs, u"track"_qs, u"wbr"_qs};
    QList<QString> stack;
    qsizetype start = from;
    bool inBlock = false;
    const qsizetype n = html.size();
    auto nameOf = [&](qsizetype from, qsizetype to) {
        qsizetype i = from;
        while (i < to && (html[i] == u'/' || html[i].isSpace())) ++i;
        qsizetype j = i;
        while (j < to && !html[j].isSpace() && html[j] != u'/' && html[j] != u'>') ++j;
        return html.mid(i, j - i).toLower();
    };
    auto cut = [&](qsizetype at, qsizetype decided) {
        if (at > start) {
            out.chunks << html.mid(start, at - start);
            out.ends << at;
            out.decided << decided;
        }
        start = at;
    };
    qsizetype i = from;
    while (i < n) {
        if (html[i] != u'<') {
            const qsizetype next = html.indexOf(u'<', i);
            i = next < 0 ? n : next;
            continue;
        }
        const qsizetype close = html.indexOf(u'>', i + 1);
        if (close < 0) break;  // an unfinished tag stays with the last chunk
        const QChar first = i + 1 < n ? html[i + 1] : QChar();
        if (first == u'!' || first == u'?') {
            i = close + 1;
            continue;
        }
        const bool closing = first == u'/';
        const QString name = nameOf(i + 1, close);
        const bool selfClosing = html[close - 1] == u'/';
        if (!closing) {
            const bool block = blockElements().contains(name) || name == u"readtime";
            if (stack.isEmpty() && block) {
                cut(i, close + 1);
                inBlock = true;
            }
            if (!selfClosing && !voids.contains(name))
                stack.append(name);
            else if (stack.isEmpty() && inBlock) {
                cut(close + 1, close + 1);
                inBlock = false;
            }
        } else {
            for (qsizetype k = stack.size() - 1; k >= 0; --k) {
                if (stack[k] == name) {
                    stack.remove(k, stack.size() - k);
                    break;
                }
            }
            if (stack.isEmpty() && inBlock) {
                cut(close + 1, close + 1);
                inBlock = false;
            }
        }
        i = close + 1;
    }
    if (n > start) out.chunks << html.mid(start, n - start);  // the last chunk: no end recorded
}

QStringList splitTopLevel(const QString& html) {
    thread_local TopLevelSplit last;
    const qsizetype shared = last.html.isEmpty() ? 0 : text::sharedPrefixLength(last.html, html);
    qsizetype keep = 0;  // chunks kept from the last split
    while (keep < last.ends.size() && last.decided[keep] <= shared) ++keep;
    TopLevelSplit next;
    next.html = html;
    next.chunks = last.chunks.first(keep);
    next.ends = last.ends.first(keep);
    next.decided = last.decided.first(keep);
    splitTopLevelFrom(html, keep > 0 ? next.ends.last() : 0, next);
    last = std::move(next);
    return last.chunks;
}

// One top-level chunk of answer HTML as its pieces: grouped text built into documents, and the
// nodes that the view shows as widgets.
void buildChunk(const QString& html, const Style& st, bool picture, std::vector<AnswerHtmlPiece>& pieces) {
    const HtmlDocument d = HtmlDocument::parseFragment(html);

    auto isWidgetNode = [&](NodeId n) {
        if (!d.isElement(n)) return false;
        const QString& name = d.name(n);
        return name == u"table" || name == u"readtime" || (picture && name == u"img");
    };
    auto containsWidgetNode = [&](NodeId n) {
        if (!d.isElement(n)) return false;
        if (d.querySelector(n, u"table, readtime") != html::kNoNode) return true;
        return picture && d.querySelector(n, u"img") != html::kNoNode;
    };

    QList<NodeId> group;
    auto flush = [&] {
        if (group.isEmpty()) return;
        bool blank = true;
        for (NodeId n : group) {
            if (d.kind(n) != NodeKind::Text || !d.text(n).trimmed().isEmpty()) blank = false;
        }
        if (!blank) {
            auto text = std::make_shared<RenderedText>();
            DocBuilder builder(*text, st, d);
            for (NodeId n : group) builder.add(n);
            if (!text->doc.toPlainText().trimmed().isEmpty() || !text->links.empty()) {
                // A kept block is painted again by every later view of a streamed answer: its
                // lines keep their shaped glyphs (Qt drops them after each layout and shapes
                // them anew on every paint otherwise).
                for (QTextBlock b = text->doc.begin(); b.isValid(); b = b.next()) b.layout()->setCacheEnabled(true);
                AnswerHtmlPiece piece;
                piece.text = text;
                pieces.push_back(std::move(piece));
            }
        }
        group.clear();
    };
    auto addWidget = [&](NodeId n) {
        const QString& name = d.name(n);
        AnswerHtmlPiece piece;
        if (name == u"table") {
            if (d.querySelector(n, u"tr") == html::kNoNode) return;  // an empty table renders nothing
            piece.kind = AnswerHtmlPiece::Kind::table;
            piece.tableRows = parseAnswerTable(d, n);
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
        auto& [node, next] = stack.back();
        const auto& kids = d.children(node);
        if (next >= kids.size()) {
            stack.pop_back();
            flush();
            continue;
        }
        const NodeId c = kids[next++];
        if (isWidgetNode(c)) {
            flush();
            addWidget(c);
        } else if (containsWidgetNode(c) && stack.size() < 32) {
            flush();
            stack.push_back({c, 0});
        } else if (d.isElement(c) && blockElements().contains(d.name(c))) {
            flush();
            group.append(c);
            flush();
        } else {
            group.append(c);
        }
    }
    flush();
}

}  // namespace

namespace {
// The chunks of the text built last and their pieces: a streamed answer asks again with the same
// earlier chunks (the split hands back the very same strings), which are taken from here without
// building, hashing or comparing their keys.
struct LastBuild {
    QString chunkKey;
    QStringList chunks;
    AnswerHtmlBlocks blocks;  // each chunk's pieces
};
LastBuild& lastBuild() {
    thread_local LastBuild last;
    return last;
}
}  // namespace

AnswerHtmlBlocks buildAnswerHtmlBlocks(const QString& html, const AnswerHtmlStyle& st, bool picture) {
    LastBuild& last = lastBuild();
    const QString chunkKey = st.key + (picture ? u"|p|"_qs : u"|t|"_qs);
    const QStringList chunks = splitTopLevel(html);
    const bool sameStyle = last.chunkKey == chunkKey && last.blocks;
    auto blocks = std::make_shared<std::vector<AnswerHtmlBlock>>();
    blocks->reserve(size_t(chunks.size()));
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const QString& chunk = chunks[i];
        if (sameStyle && i < last.chunks.size() && last.chunks[i].constData() == chunk.constData() &&
            last.chunks[i].size() == chunk.size()) {
            blocks->push_back((*last.blocks)[size_t(i)]);
            continue;
        }
        const QString key = chunkKey + chunk;
        // Every chunk's pieces are kept, tables and pictures included: a streamed answer asks
        // for its earlier tables again on every step.
        AnswerHtmlBlock block = BlockCache::instance().find(key);
        if (!block) {
            std::vector<AnswerHtmlPiece> pieces;
            buildChunk(chunk, st, picture, pieces);
            block = std::make_shared<const std::vector<AnswerHtmlPiece>>(std::move(pieces));
            if (!block->empty()) BlockCache::instance().put(key, block);
        }
        blocks->push_back(std::move(block));
    }
    last.chunkKey = chunkKey;
    last.chunks = chunks;
    last.blocks = blocks;
    return blocks;
}

std::vector<AnswerHtmlPiece> buildAnswerHtml(const QString& html, const AnswerHtmlStyle& st, bool picture) {
    std::vector<AnswerHtmlPiece> pieces;
    for (const AnswerHtmlBlock& block : *buildAnswerHtmlBlocks(html, st, picture))
        pieces.insert(pieces.end(), block->begin(), block->end());
    return pieces;
}

namespace {

// One line as the reader sees it: inline pictures gone, white space runs to one space, no space
// left before closing punctuation, trimmed.
QString readerLine(QString line) {
    line.remove(QChar::ObjectReplacementCharacter);
    line.replace(QChar::Nbsp, u' ');
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const bool space = c.isSpace();
        if (space && (out.isEmpty() || out.back() == u' ')) continue;
        if (QStringView(u".,;:!?)]").contains(c) && out.endsWith(u' ')) out.chop(1);
        out += space ? QChar(u' ') : c;
    }
    if (out.endsWith(u' ')) out.chop(1);
    return out;
}

QString textPieceCopy(const QTextDocument& doc) {
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line = readerLine(b.text());
        if (line.isEmpty()) continue;
        if (QTextList* list = b.textList()) {
            const auto style = list->format().style();
            const bool ordered =
                style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
                style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman ||
                style == QTextListFormat::ListUpperRoman;
            line.prepend(ordered ? QString::number(list->itemNumber(b) + 1) + QStringLiteral(". ")
                                 : QStringLiteral("\u2022 "));
        }
        lines << line;
    }
    return lines.join(u'\n');
}

}  // namespace

QString answerCopyText(const std::vector<AnswerHtmlPiece>& pieces) {
    QStringList blocks;
    for (const AnswerHtmlPiece& piece : pieces) {
        QString block;
        if (piece.kind == AnswerHtmlPiece::Kind::text && piece.text) {
            block = textPieceCopy(piece.text->doc);
        } else if (piece.kind == AnswerHtmlPiece::Kind::table) {
            QStringList rows;
            for (const auto& row : piece.tableRows) {
                QStringList cells;
                for (const QString& c : row) cells << readerLine(c);
                rows << cells.join(u'\t');
            }
            block = rows.join(u'\n');
        }
        if (!block.trimmed().isEmpty()) blocks << block;
    }
    return blocks.join(QStringLiteral("\n\n"));
}

QString answerCopyText(const QString& html) {
    return answerCopyText(buildAnswerHtml(html, AnswerHtmlStyle{}, false));
}

int cachedAnswerHtmlBlocks() {
    return BlockCache::instance().size();
}

void clearAnswerHtmlBlocks() {
    BlockCache::instance().clear();
    lastBuild() = {};
}

}  // namespace tovik::answer

#include "answer_html_document.moc"
