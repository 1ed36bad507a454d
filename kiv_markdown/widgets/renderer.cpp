/*
 * Turns a parsed markdown document into a flat list of inline spans, and turns the block elements
 * among them into builders that make widgets later. renderDocument runs a short-lived Renderer
 * that walks the node tree, passing down a config whose style and scope change as it goes deeper.
 * The free functions below it resolve style sheet and theme values into plain values and return
 * closures that own copies of them, so a builder can run after the Renderer is gone. WidgetReuse
 * and GrowingReuse are scopes kept in file-level pointers: while one is alive, code field and chip
 * builders take matching old widgets from it before they create new ones.
 */
#include "kiv_markdown/widgets/renderer.h"

#include "kiv_highlight_ui/code_field.h"
#include "kiv_markdown/autolink/autolink.h"
#include "kiv_markdown/widgets/block_widgets.h"
#include "kiv_markdown/widgets/components.h"
#include "kiv_markdown/widgets/element_builders.h"
#include "kiv_markdown/widgets/formula_widget.h"
#include "kiv_markdown/widgets/image_view.h"
#include "kiv_markdown/widgets/markdown_paragraph.h"
#include "kiv_markdown/widgets/style_sheet.h"
#include "kiv_markdown/widgets/table_viewport.h"

#include <QtCore/QUrl>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

namespace tovik::markdown {

// Wraps a builder as a block span. The builder isn't run here; the widget comes into being when
// the span's holder calls it with a parent.
InlineSpan blockSpan(WidgetBuilder build) {
    InlineSpan s;
    s.kind = SpanKind::block;
    s.build = std::move(build);
    return s;
}

namespace {

// A revealable block: its content S, and its widget built from a transform of S.
InlineSpan revealable(std::shared_ptr<const SpanList> content,
                      std::function<WidgetBuilder(const SpanList&)> widgetOf) {
    // The span carries its content twice: as spans in revealSpans, and as a finished block in its
    // one child. A partial view is made by calling rebuild with a transform that cuts or changes
    // the spans, which wraps the result in the same kind of widget. The content sits behind a
    // shared pointer, so copies of the span and its closures share one list.
    InlineSpan s;
    s.kind = SpanKind::revealable;
    s.revealSpans = content;
    s.children.push_back(blockSpan(widgetOf(*content)));
    // The transform is applied to the original content, not to an earlier result, so rebuilding
    // with 10 characters shown and then with 20 works even though the first cut dropped the rest.
    // revealSpans stays the full content for the same reason.
    s.rebuild = [content, widgetOf](const SpanTransform& t) {
        InlineSpan r;
        r.kind = SpanKind::revealable;
        r.revealSpans = content;
        r.children.push_back(blockSpan(widgetOf(t(*content))));
        // A rebuilt span can be rebuilt once more, again from the full content. The span this
        // inner closure returns has no rebuild of its own.
        r.rebuild = [content, widgetOf](const SpanTransform& t2) {
            InlineSpan again;
            again.kind = SpanKind::revealable;
            again.revealSpans = content;
            again.children.push_back(blockSpan(widgetOf(t2(*content))));
            return again;
        };
        return r;
    };
    return s;
}

// A small round chip with a source number; tappable when it links somewhere. A new look (a
// theme change, another shape) blends over 200 ms from the one drawn at that moment: the colour
// through the style's lerp, the corners morphing between the circle and the square.
class SourceChip : public QWidget {
  public:
    // The animation runs from 0 to 1 as a plain progress value; the colour and the corners are
    // both derived from it. The connection is set up before setLook, but the first look starts no
    // blend because _constructed is still false then.
    SourceChip(QString label, SourceTagStyle style, QColor ink, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _label(std::move(label)) {
        setAccessibleName(_label);
        setObjectName(QStringLiteral("source-tag"));
        _blend.setDuration(200);
        _blend.setEasingCurve(QEasingCurve::InOutCubic);
        _blend.setStartValue(0.0);
        _blend.setEndValue(1.0);
        // Roundness moves on a straight line from where it stood to the target: from a circle (1)
        // to a square (0), at an eased progress of 0.25, it is 1 + (0 - 1) * 0.25 = 0.75. The
        // "roundness" property mirrors the field.
        QObject::connect(&_blend, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _progress = v.toDouble();
            _roundness = _fromRoundness + (_target() - _fromRoundness) * _progress;
            setProperty("roundness", _roundness);
            update();
        });
        setLook(style, ink, std::move(onTap));
        _roundness = _target();
        setProperty("roundness", _roundness);
    }
    // Used for the first look and when a reused chip gets a new one. Only a different shape or
    // background colour starts a blend; size, ink and tap handler switch at once.
    void setLook(const SourceTagStyle& style, QColor ink, std::function<void()> onTap) {
        const bool changed =
            _constructed && (style.shape != _style.shape || style.backgroundColor != _style.backgroundColor);
        // Has to be read before _style is overwritten and the animation stopped: _shown() depends
        // on both. Read later it would give the new look, and a change in the middle of a blend
        // would jump instead of going on from the colour on screen.
        const SourceTagStyle shown = _shown();
        _style = style;
        _ink = ink;
        _onTap = std::move(onTap);
        // The widget is a square whose side takes in the horizontal padding: size 16 with 2 on the
        // left and 2 on the right gives 20. The size is fixed because sizeHint() returns it to the
        // paragraph.
        const int side = int(_style.size + _style.padding.left + _style.padding.right);
        setFixedSize(side, side);
        setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (changed) {
            _blend.stop();
            // Both starting points are what is drawn at this moment, so a second change during a
            // running blend continues smoothly from the half-way look.
            _from = shown;
            _fromRoundness = _roundness;
            _progress = 0;
            _blend.start();
        } else if (_blend.state() != QAbstractAnimation::Running) {
            // No visible change and no blend under way: take the target shape directly. A running
            // blend is left alone, so setting the same look again doesn't cut it short.
            _roundness = _target();
            setProperty("roundness", _roundness);
        }
        _constructed = true;
        update();
    }
    // 1 a circle, 0 a square; between the two while the shape changes.
    double roundness() const { return _roundness; }
    // The paragraph sizes its placeholder boxes from the hint: the chip's box in the line.
    QSize sizeHint() const override { return size(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(_style.padding.left, _style.padding.top, _style.size, _style.size);
        p.setPen(Qt::NoPen);
        // The colour comes from _shown() and so may be blended, while the box takes its size and
        // padding from the new style straight away.
        p.setBrush(_shown().backgroundColor);
        if (_roundness <= 0) {
            p.drawRect(box);
        } else if (_roundness >= 1) {
            p.drawEllipse(box);
        } else {
            // The corner radius grows from 0 to half the side. With size 16 and roundness 0.5 it
            // is 4; at 1 it would be 8, a circle, which the branch above draws as an ellipse.
            const double r = _roundness * _style.size / 2;
            p.drawRoundedRect(box, r, r);
        }
        QFont f = font();
        // Longer labels get a smaller font to fit the fixed box: "12" is drawn at 11 pixels, "123"
        // at 8.
        f.setPixelSize(_label.size() > 2 ? 8 : 11);
        p.setFont(f);
        p.setPen(_ink);
        p.drawText(box, Qt::AlignCenter, _label);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }

  private:
    double _target() const { return _style.shape == SourceTagShape::rectangle ? 0 : 1; }
    // The look drawn now: the new one, or a blend of the last one into it while that runs.
    SourceTagStyle _shown() const {
        return _blend.state() == QAbstractAnimation::Running ? SourceTagStyle::lerp(_from, _style, _progress)
                                                             : _style;
    }
    QString _label;
    SourceTagStyle _style;
    SourceTagStyle _from;
    double _fromRoundness = 1;
    double _progress = 1;
    QColor _ink;
    std::function<void()> _onTap;
    QVariantAnimation _blend;
    double _roundness = 1;
    bool _constructed = false;
};

// A footnote reference: its number raised to the top of the line, in the primary colour.
class FootnoteMark : public QWidget {
  public:
    // Letting the mouse through means that moves and presses over the number reach the paragraph
    // that holds this widget.
    FootnoteMark(QString number, QFont font, QColor color, QWidget* parent)
        : QWidget(parent), _number(std::move(number)), _color(color) {
        setFont(font);
        setAccessibleName(_number);
        setObjectName(QStringLiteral("footnote-mark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);  // not tappable
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(font());
        // toSize() rounds to the nearest pixel and so may round down; the extra pixel of width
        // makes up for that. An advance of 6.4 becomes 6, plus 1 is 7, and the number isn't
        // clipped.
        return QSizeF(m.horizontalAdvance(_number), m.ascent() + m.descent()).toSize() + QSize(1, 0);
    }
    QString number() const { return _number; }
    QColor color() const { return _color; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(_color);
        p.setFont(font());
        p.drawText(QPointF(0, QFontMetricsF(font()).ascent()), _number);
    }

  private:
    QString _number;
    QColor _color;
};

// Walks the node tree for one document. It holds only a reference to the document, and
// renderDocument keeps it as a local, so a builder that is stored in a span must not capture the
// renderer or a node; it captures copies of the values it needs.
class Renderer {
  public:
    explicit Renderer(const MdDocument& d) : _d(d) {}

    // Renders sibling blocks into one flat list with a separator between them. The default
    // separator is replaced by paragraphBreakSpan(), which has a reduced style; another one, such
    // as the single line break used inside list items, is written in the current style.
    SpanList blocks(const std::vector<NodeId>& ids, const GptMarkdownConfig& c,
                    const QString& sep = u"\n\n"_qs) {
        SpanList out;
        for (NodeId id : ids) {
            SpanList spans = block(id, c);
            if (!out.empty())
                out.push_back(sep == u"\n\n" ? c.paragraphBreakSpan() : InlineSpan::plain(sep, c.style));
            for (InlineSpan& s : spans) out.push_back(std::move(s));
        }
        return out;
    }

    // Gives exactly one span per node, in order; a node that needs several spans comes back as a
    // group.
    SpanList inlines(const std::vector<NodeId>& ids, const GptMarkdownConfig& c) {
        SpanList out;
        out.reserve(ids.size());
        for (NodeId id : ids) out.push_back(inlineNode(id, c));
        return out;
    }

  private:
    const MdNode& node(NodeId id) const { return _d.node(id); }
    std::vector<NodeId> kids(NodeId id) const { return _d.children(id); }

    WidgetBuilder paragraphOf(const SpanList& spans, const GptMarkdownConfig& c) const {
        return c.getRich(InlineSpan::group(spans, c.style));
    }

    SpanList block(NodeId id, const GptMarkdownConfig& c);
    InlineSpan inlineNode(NodeId id, const GptMarkdownConfig& c);
    SpanList list(const std::vector<NodeId>& items, const GptMarkdownConfig& c, bool numbered,
                  std::int64_t start);
    InlineSpan table(NodeId id, const GptMarkdownConfig& c);
    InlineSpan heading(NodeId id, int level, const GptMarkdownConfig& c);
    InlineSpan quote(NodeId id, const GptMarkdownConfig& c);
    QString plainTextOf(const std::vector<NodeId>& ids) const;

    const MdDocument& _d;
};

// Collects the readable text of a link's label, which is handed to the tap callback together with
// the address. Formulas give their source and footnote references their number; kinds without a
// branch, images among them, add nothing.
QString Renderer::plainTextOf(const std::vector<NodeId>& ids) const {
    QString out;
    // Children are visited in order with an explicit stack.
    std::vector<NodeId> stack(ids.rbegin(), ids.rend());
    while (!stack.empty()) {
        const MdNode& n = node(stack.back());
        const NodeId id = stack.back();
        stack.pop_back();
        if (n.is<MdFootnoteReference>()) {
            out += QString::number(n.as<MdFootnoteReference>().number);
        } else if (n.is<MdSourceTag>()) {
            out += n.as<MdSourceTag>().label;
        } else if (n.is<MdInlineLatex>()) {
            out += n.as<MdInlineLatex>().tex;
        } else if (n.is<MdInlineCode>()) {
            out += n.as<MdInlineCode>().code;
        } else if (n.is<MdText>()) {
            out += n.as<MdText>().text;
        } else if (n.is<MdLink>() || n.is<MdUnderline>() || n.is<MdStrike>() || n.is<MdItalic>() ||
                   n.is<MdBold>()) {
            const auto k = kids(id);
            // Children are pushed in reverse so that the first one is on top and is read next. For
            // a bold node holding "a" and "b" followed by "c", the stack pops "a", "b", "c" and
            // the text comes out as "abc".
            stack.insert(stack.end(), k.rbegin(), k.rend());
        }
    }
    return out;
}

InlineSpan Renderer::inlineNode(NodeId id, const GptMarkdownConfig& c) {
    const MdNode& n = node(id);
    // Changes a copy of the current style and renders the children with a config that holds it, so
    // nested emphasis adds up: italic inside bold is both. The caller's config stays as it was for
    // the following siblings.
    auto emphasis = [&](auto change) {
        TextStyle s = c.style;
        change(s);
        const GptMarkdownConfig inner = c.copyWith(s);
        return InlineSpan::group(inlines(kids(id), inner), s);
    };
    if (n.is<MdText>()) return InlineSpan::group(autolinkSpans(n.as<MdText>().text, c), c.style);
    if (n.is<MdBold>()) return emphasis([](TextStyle& s) { s.weight = 700; });
    if (n.is<MdItalic>()) return emphasis([](TextStyle& s) { s.italic = true; });
    if (n.is<MdStrike>())
        return emphasis([](TextStyle& s) {
            s.strike = true;
            // The line takes the colour the text has at this point of the nesting, so inside a
            // link, for instance, it is the link's colour.
            s.decorationColor = s.color;
        });
    if (n.is<MdUnderline>())
        return emphasis([](TextStyle& s) {
            s.underline = true;
            s.decorationColor = s.color;
        });
    if (n.is<MdInlineCode>()) return inlineCodeSpan(n.as<MdInlineCode>().code, c);
    if (n.is<MdInlineLatex>()) return InlineSpan::widget(formulaBuilder(n.as<MdInlineLatex>().tex, false, c));
    if (n.is<MdLink>()) {
        const auto children = kids(id);
        // A link inside a link's label is shown as its label alone, with no tap target of its own.
        if (c.scope == MarkdownScope::linkLabel) return InlineSpan::group(inlines(children, c), c.style);
        // The closure captures this renderer, which is allowed only because buildLinkSpan calls it
        // before it returns and doesn't store it in the span.
        return buildLinkSpan(c, plainTextOf(children), n.as<MdLink>().url,
                             [this, children](const GptMarkdownConfig& lc) { return inlines(children, lc); });
    }
    if (n.is<MdImage>()) {
        const MdImage& img = n.as<MdImage>();
        // Within a link label an image is written out as its markdown source, such as
        // "![cat](cat.png)", and no image view is made.
        if (c.scope == MarkdownScope::linkLabel)
            return InlineSpan::plain(u"!["_qs + img.alt + u"]("_qs + img.url + u')', c.style);
        return imageSpan(c, img.width, img.height, img.url);
    }
    if (n.is<MdSourceTag>()) {
        const MdSourceTag& tag = n.as<MdSourceTag>();
        return sourceTagSpan(c, tag.label, tag.url);
    }
    if (n.is<MdFootnoteReference>()) {
        TextStyle s = c.style;
        // Three quarters of the base size: 12 for a base of 16. Font and colour are worked out
        // here so that the builder needs neither the config nor the node.
        s.fontSize = c.baseFontSize() * 0.75;
        s.color = c.render.primary;
        const QFont font = s.toFormat(c.render.fontFamily).font();
        const QColor color = c.render.primary;
        const QString number = QString::number(n.as<MdFootnoteReference>().number);
        return InlineSpan::widget(
            [number, font, color](QWidget* parent) { return new FootnoteMark(number, font, color, parent); },
            PlaceholderAlign::top);
    }
    // A block written inline (display math).
    SpanList spans = block(id, c);
    if (spans.size() == 1) return std::move(spans.front());
    return InlineSpan::group(std::move(spans), c.style);
}

// The content is rendered with the heading's config, so its text already has the heading's style.
// The rule under a level 1 heading is added by headingWidget and isn't part of the revealable
// content.
InlineSpan Renderer::heading(NodeId id, int level, const GptMarkdownConfig& c) {
    const GptMarkdownConfig hc = headingConfig(level, c);
    auto content = std::make_shared<const SpanList>(inlines(kids(id), hc));
    return revealable(content,
                      [hc, level](const SpanList& spans) { return headingWidget(level, hc, spans); });
}

// An alert and a plain quote differ in where their blocks sit: an alert's are the children of its
// MdAlert node, a quote's are its direct children. With several MdAlert children the last one
// counts, and with none the alert shows just its title.
InlineSpan Renderer::quote(NodeId id, const GptMarkdownConfig& c) {
    const MdBlockQuote& q = node(id).as<MdBlockQuote>();
    const GptMarkdownConfig inner = c.copyWith(std::nullopt, std::nullopt, false);
    const auto children = kids(id);
    if (q.alert) {
        std::vector<NodeId> alertBlocks;
        for (NodeId k : children)
            if (node(k).is<MdAlert>()) alertBlocks = kids(k);
        auto content = std::make_shared<const SpanList>(blocks(alertBlocks, inner));
        const MarkdownAlertType type = *q.alert;
        return revealable(content,
                          [inner, type](const SpanList& spans) { return alertWidget(type, inner, spans); });
    }
    auto content = std::make_shared<const SpanList>(blocks(children, inner));
    // The transformed spans are grouped into one paragraph here, and blockQuoteWidget only adds
    // the frame around it.
    return revealable(content, [inner](const SpanList& spans) {
        return blockQuoteWidget(inner, inner.getRich(InlineSpan::group(spans, inner.style)));
    });
}

// Each item becomes a revealable block of its own, with line breaks between them, so a partly
// revealed list can show some items whole and one cut.
SpanList Renderer::list(const std::vector<NodeId>& items, const GptMarkdownConfig& c, bool numbered,
                        std::int64_t start) {
    SpanList out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!out.empty()) out.push_back(InlineSpan::plain(u"\n"_qs, c.style));
        const MdNode& item = node(items[i]);
        std::vector<NodeId> lead, rest;
        for (NodeId k : kids(items[i])) {
            // Inline children count as the item's lead text only until the first block. Inline
            // nodes after a block go to rest as well, which keeps the source order: "text,
            // sublist, text" gives one lead node and two in rest.
            if (rest.empty() && node(k).isInline()) {
                lead.push_back(k);
            } else {
                rest.push_back(k);
            }
        }
        SpanList body = inlines(lead, c);
        if (!rest.empty()) {
            // The break parts the lead text from the nested blocks; an item that starts with a
            // block gets none, so its content begins on the marker's line.
            if (!lead.empty()) body.push_back(InlineSpan::plain(u"\n"_qs, c.style));
            for (InlineSpan& s : blocks(rest, c.copyWith(std::nullopt, std::nullopt, false), u"\n"_qs))
                body.push_back(std::move(s));
        }
        QString number;
        if (numbered) {
            // A number stored on the item wins; otherwise it is counted from the list's start.
            // With start 3, the third item (i = 2) without a number of its own gets 3 + 2 = 5.
            const std::int64_t n = item.is<MdListItem>() && item.as<MdListItem>().number
                                       ? *item.as<MdListItem>().number
                                       : start + std::int64_t(i);
            number = QString::number(n);
        }
        auto content = std::make_shared<const SpanList>(std::move(body));
        out.push_back(revealable(content, [c, numbered, number](const SpanList& spans) {
            return listItemWidget(numbered, number, c, c.getRich(InlineSpan::group(spans, c.style)));
        }));
    }
    return out;
}

// Cell contents are rendered to spans now and turned into widgets when the builder runs. The
// builder copies the rows, so it can run more than once, and each run makes a new set of cell
// widgets.
InlineSpan Renderer::table(NodeId id, const GptMarkdownConfig& c) {
    const MdTable& t = node(id).as<MdTable>();
    std::vector<SpanList> rowsSpans;
    std::vector<std::vector<std::optional<SpanList>>> rows;
    std::size_t columns = 0;
    const GptMarkdownConfig cellConfig = c.copyWith(std::nullopt, MarkdownScope::tableCell, false);
    for (NodeId r : kids(id)) {
        std::vector<std::optional<SpanList>> row;
        for (NodeId cell : kids(r)) {
            const auto k = kids(cell);
            if (k.empty()) {
                // An empty cell is kept as an empty optional and not left out, so the cells after
                // it stay in their columns. It ends up as a null widget in the grid.
                row.push_back(std::nullopt);
            } else {
                row.push_back(inlines(k, cellConfig));
            }
        }
        columns = std::max(columns, row.size());
        rows.push_back(std::move(row));
    }
    // A table without a single cell gives an empty piece of text and no grid is made.
    if (columns == 0) return InlineSpan::plain(QString(), c.style);
    const TableStyle style = c.resolvedStyleSheet().table.value_or(TableStyle()).resolve(c.render);
    const QList<MdAlign> aligns = t.aligns;
    return blockSpan([rows, cellConfig, style, aligns](QWidget* parent) -> QWidget* {
        std::vector<std::vector<QWidget*>> cells;
        for (const auto& row : rows) {
            std::vector<QWidget*> out;
            // Cells are built without a parent and then handed to the grid, which in turn goes
            // into the viewport.
            for (const auto& cell : row)
                out.push_back(cell ? cellConfig.getRich(InlineSpan::group(*cell, cellConfig.style))(nullptr)
                                   : nullptr);
            cells.push_back(std::move(out));
        }
        return new MdTableViewport(new MdTableGrid(std::move(cells), aligns, style), parent);
    });
}

// Dispatches on the block's kind. A paragraph gives its inline spans directly, so plain paragraphs
// flow together in one text; the other handled block kinds become widgets or lists of them. A node
// that is neither a known block nor inline gives an empty list.
SpanList Renderer::block(NodeId id, const GptMarkdownConfig& c) {
    const MdNode& n = node(id);
    if (n.is<MdParagraph>()) return inlines(kids(id), c);
    if (n.is<MdHorizontalRule>()) return {blockSpan(hrWidget(c))};
    if (n.is<MdBlockLatex>()) return {blockSpan(formulaBuilder(n.as<MdBlockLatex>().tex, true, c))};
    if (n.is<MdCodeBlock>()) {
        const MdCodeBlock& code = n.as<MdCodeBlock>();
        return {blockSpan(codeBlockBuilder(code.language, code.code, code.closed, c))};
    }
    if (n.is<MdHeading>()) return {heading(id, n.as<MdHeading>().level, c)};
    if (n.is<MdBlockQuote>()) return {quote(id, c)};
    if (n.is<MdCheckbox>() || n.is<MdRadio>()) {
        const bool checkbox = n.is<MdCheckbox>();
        // Checkbox and radio share one path; the kind and the state are read here because the
        // closure can't refer to the node later.
        const bool value = checkbox ? n.as<MdCheckbox>().isChecked : n.as<MdRadio>().isSelected;
        auto content = std::make_shared<const SpanList>(inlines(kids(id), c));
        return {revealable(content, [c, checkbox, value](const SpanList& spans) {
            return markerWidget(checkbox, value, c, c.getRich(InlineSpan::group(spans, c.style)));
        })};
    }
    if (n.is<MdFootnoteDefinitions>()) {
        // Each footnote an item numbered with its own number; its first paragraph on the number's line.
        SpanList out;
        for (NodeId f : kids(id)) {
            if (!out.empty()) out.push_back(InlineSpan::plain(u"\n"_qs, c.style));
            const auto k = kids(f);
            SpanList body;
            std::size_t from = 0;
            // A first paragraph is unwrapped into the body and skipped in rest by from = 1,
            // otherwise it would appear twice. If the footnote starts with another block, from
            // stays 0 and everything goes through blocks().
            if (!k.empty() && node(k[0]).is<MdParagraph>()) {
                body = inlines(kids(k[0]), c);
                from = 1;
            }
            std::vector<NodeId> rest(k.begin() + std::ptrdiff_t(from), k.end());
            if (!rest.empty()) {
                if (!body.empty()) body.push_back(InlineSpan::plain(u"\n"_qs, c.style));
                for (InlineSpan& s : blocks(rest, c.copyWith(std::nullopt, std::nullopt, false), u"\n"_qs))
                    body.push_back(std::move(s));
            }
            const QString number = QString::number(node(f).as<MdFootnote>().number);
            auto content = std::make_shared<const SpanList>(std::move(body));
            out.push_back(revealable(content, [c, number](const SpanList& spans) -> WidgetBuilder {
                const WidgetBuilder inner = c.getRich(InlineSpan::group(spans, c.style));
                // The content's builder is made once per rebuild, outside this closure; the marker
                // and its font are made each time a widget is built. The pixel size is a whole
                // number, so a base of 15.6 gives 16.
                return [c, number, inner](QWidget* parent) -> QWidget* {
                    HangingItem::Marker m;
                    QFont font;
                    font.setPixelSize(int(std::lround(c.baseFontSize())));
                    m.leading = 6;
                    m.gap = 6;
                    m.text = number + u'.';
                    m.font = font;
                    m.color = c.style.color.value_or(c.render.onSurface);
                    return new HangingItem(m, inner(nullptr), parent);
                };
            }));
        }
        return out;
    }
    if (n.is<MdTable>()) return {table(id, c)};
    if (n.is<MdOrderedList>()) return list(kids(id), c, true, n.as<MdOrderedList>().start);
    if (n.is<MdUnorderedList>()) return list(kids(id), c, false, 1);
    if (n.isInline()) return {inlineNode(id, c)};
    return {};
}

}  // namespace

// Prepares the TeX and the style once, and the returned builder asks the factory for the widget.
// Both the TeX to draw and the untouched source are passed on.
WidgetBuilder formulaBuilder(const QString& source, bool display, const GptMarkdownConfig& c) {
    // The text's weight can't be applied to a formula by the font alone, so from 600 upwards the
    // TeX is wrapped: "x" is drawn from "\boldsymbol{x}".
    const bool bold = c.style.weight.value_or(400) >= 600;
    const QString tex = bold ? u"\\boldsymbol{"_qs + source + u'}' : source;
    TextStyle style = c.style;
    style.color = c.style.color.value_or(c.render.onSurface);
    // Formulas are drawn a fifth larger than the text around them.
    style.fontSize = c.style.fontSize.value_or(c.render.bodyMediumSize) * 1.2;
    return [tex, source, display, style](QWidget* parent) {
        QWidget* w = formulaWidgetFactory().create(tex, source, display, style, parent);
        // A selection reads the formula as its source between dollar signs.
        if (w) w->setProperty("selectionText", display ? u"$$"_qs + source + u"$$"_qs : u'$' + source + u'$');
        return w;
    };
}

namespace {
// The innermost living reuse scope, or null outside of one. Each scope saves the former value in
// _outer and puts it back when destroyed, so scopes have to end in the reverse order of their
// creation. There is no locking: the scopes and the builders must run on the same thread.
WidgetReuse* currentReuse = nullptr;
GrowingReuse* currentGrowing = nullptr;
// Name of the dynamic property that holds a widget's reuse key. A widget without it isn't gathered
// by WidgetReuse.
constexpr char kReuseKey[] = "markdownReuseKey";
}  // namespace

// Offers one old widget to the first builder that asks for it while this scope is alive. The scope
// doesn't delete or reparent the widget.
GrowingReuse::GrowingReuse(QWidget* previous) : _previous(previous), _outer(currentGrowing) {
    currentGrowing = this;
}

GrowingReuse::~GrowingReuse() {
    currentGrowing = _outer;
}

// Hands the widget out once: the exchange leaves null behind, so a second code block built in the
// same scope gets nothing and makes its own. An outer scope's widget isn't offered as long as the
// inner scope lives.
QWidget* GrowingReuse::take() {
    return currentGrowing ? std::exchange(currentGrowing->_previous, nullptr) : nullptr;
}

// Gathers the marked descendants of the old tree and detaches them, so that they outlive its
// deletion if they are taken. The root itself isn't among them. findChildren returns a finished
// list, which is why changing parents inside the loop doesn't disturb it.
WidgetReuse::WidgetReuse(QWidget* root) : _outer(currentReuse) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->property(kReuseKey).isValid()) continue;
        // The parent is recorded before the widget is detached, because the destructor needs it to
        // give back what nobody took.
        _widgets.push_back({w, w->parentWidget()});
        w->setParent(nullptr);
    }
    currentReuse = this;
}

WidgetReuse::~WidgetReuse() {
    currentReuse = _outer;
    // Back under the old widgets, which their owner deletes (some already wait for it): deleting
    // them here as well would delete them twice.
    for (const Gathered& g : _widgets) {
        // A null entry was handed out by take() and now belongs to the new tree, so it must be
        // left alone.
        if (!g.widget) continue;
        if (g.parent) {
            g.widget->setParent(g.parent);
        } else {
            // With no parent to return to, nothing else would delete the widget.
            g.widget->deleteLater();
        }
    }
}

// Returns the first gathered widget with this key, or null if there is none or no scope is active.
// Only the innermost scope is searched. Two blocks with the same key get two different old
// widgets, in the order they were gathered, since a taken entry is emptied.
QWidget* WidgetReuse::take(const QString& key, QWidget* parent) {
    if (!currentReuse) return nullptr;
    for (Gathered& g : currentReuse->_widgets) {
        if (!g.widget || g.widget->property(kReuseKey).toString() != key) continue;
        QWidget* found = std::exchange(g.widget, nullptr);
        currentReuse->_taken.insert(found);
        found->setParent(parent);
        // Changing the parent hides a widget, so it has to be shown again. Without a parent it
        // stays hidden, because showing it would open it as a window of its own.
        if (parent) found->show();
        return found;
    }
    return nullptr;
}

// Calling it again replaces the key, which a widget whose content has changed needs in order to be
// found under its new content.
void WidgetReuse::mark(QWidget* widget, const QString& key) {
    widget->setProperty(kReuseKey, key);
}

// Resolves the style into a CodeFieldStyle once; the builder then tries three sources in order: a
// gathered widget with exactly this content, the growing widget whose code is a beginning of this
// one, and a new field.
WidgetBuilder codeBlockBuilder(const QString& language, const QString& code, bool closed,
                               const GptMarkdownConfig& c) {
    const RenderConfig& look = c.render;
    const CodeBlockStyle s = c.resolvedStyleSheet().codeBlock.value_or(CodeBlockStyle()).resolve(look);
    highlight::CodeFieldStyle f;
    // The fields dereferenced here rely on resolve() having filled them in. Border colour and font
    // size may still be empty and are read with a fallback.
    f.background = *s.backgroundColor;
    f.border = s.borderColor.value_or(QColor());
    f.borderWidth = *s.borderWidth;
    f.radius = *s.radius;
    f.codePadding =
        QMarginsF(s.codePadding->left, s.codePadding->top, s.codePadding->right, s.codePadding->bottom);
    f.headerPadding = QMarginsF(s.headerPadding->left, s.headerPadding->top, s.headerPadding->right,
                                s.headerPadding->bottom);
    // The code and its label at the text scale (the running text has it in its style already).
    const double k = look.textScale > 0 ? look.textScale : 1;
    // A size from the style is scaled: 13 at scale 1.5 gives 19.5. Without one, 14 is scaled to
    // 21, and at scale 1 the size is left empty for the code field to choose.
    f.fontSize =
        s.fontSize ? std::optional(*s.fontSize * k) : (k != 1 ? std::optional(14.0 * k) : std::nullopt);
    f.showLanguageLabel = *s.showLanguageLabel;
    f.showCopyButton = *s.showCopyButton;
    f.labelColor = s.labelStyle->color.value_or(look.onSurface);
    f.labelSize = s.labelStyle->fontSize.value_or(11) * k;
    f.chipColor = orFallback(look.surfaceContainerHighest, look.surface);
    f.iconColor = orFallback(look.onSurfaceVariant, look.onSurface);
    f.hoverTint = look.onSurface;
    f.copyLabel = *s.copyLabel;
    f.copiedLabel = *s.copiedLabel;
    f.iconFamily = look.iconFamily;
    f.dark = look.dark;
    // An open fence is code whose closing line hasn't arrived; the style decides whether it is
    // highlighted already.
    const bool highlight = closed || *s.highlightOpenFence;
    const QString text = code;
    // The key covers what the field shows but not its style, so a theme change still finds the old
    // field. A highlighted "cpp" block holding "int x;" has the key "code", a line break, "1cpp",
    // a line break, "int x;". The prefix differs from that of the chips, which the cast below
    // depends on.
    const QString key = u"code\n"_qs + (highlight ? u'1' : u'0') + language + u'\n' + text;
    return [language, text, f, highlight, key](QWidget* parent) -> QWidget* {
        if (QWidget* w = WidgetReuse::take(key, parent)) {
            // The key guarantees language, code and highlighting, so only the style has to be
            // brought up to date.
            static_cast<highlight::CodeField*>(w)->setStyle(f);
            return w;
        }
        // Asked only after the exact match failed, because asking uses up the scope's single
        // widget, even when it then turns out not to fit.
        auto* grown = qobject_cast<highlight::CodeField*>(GrowingReuse::take());
        // The old field is kept when the new code merely continues it: "int x" grows into "int x =
        // 1;", but "int y" doesn't fit and gets a new field.
        if (grown && grown->language() == language && text.startsWith(grown->code())) {
            grown->setStyle(f);
            // When code and highlighting are unchanged, setCode is skipped and only the style is
            // new. A fence that closes without new text still gets here with a different highlight
            // flag, which is why both are compared.
            if (grown->code() != text || grown->highlighted() != highlight) grown->setCode(text, highlight);
            // The key has to follow the longer text; under the old one the next lookup for this
            // content would miss the field.
            WidgetReuse::mark(grown, key);
            if (parent) grown->setParent(parent);
            return grown;
        }
        auto* field = new highlight::CodeField(language, text, f, highlight, parent);
        WidgetReuse::mark(field, key);
        return field;
    };
}

// Levels outside 1 to 6 are clamped before they index the six heading styles: level 0 uses the
// first, level 9 the last.
GptMarkdownConfig headingConfig(int level, const GptMarkdownConfig& c) {
    const GptMarkdownThemeData t = c.markdownTheme();
    const TextStyle hs = c.style.merge(t.heading[std::clamp(level, 1, 6) - 1]);
    return c.copyWith(hs, MarkdownScope::heading);
}

// Works on a copy of the content, so the divider stays out of the spans that revealing measures
// and cuts.
WidgetBuilder headingWidget(int level, const GptMarkdownConfig& hc, const SpanList& content) {
    SpanList all = content;
    if (level == 1) {
        const GptMarkdownThemeData t = hc.markdownTheme();
        const QColor hrColor = t.hrColor;
        const double thickness = t.hrThickness;
        TextStyle zero;
        // The break that puts the divider on its own line has font size 1, so that it doesn't
        // bring the height of a heading line with it.
        zero.fontSize = 1;
        all.push_back(InlineSpan::plain(u"\n"_qs, zero));
        all.push_back(InlineSpan::widget([hrColor, thickness](QWidget* parent) {
            return new Divider(hrColor, thickness, Insets{0, 2, 0, 0}, parent);
        }));
    }
    return hc.getRich(InlineSpan::group(all, hc.style));
}

WidgetBuilder hrWidget(const GptMarkdownConfig& c) {
    const GptMarkdownThemeData t = c.markdownTheme();
    const QColor color = t.hrColor;
    const double thickness = t.hrThickness;
    const Insets padding = t.hrPadding;
    return [color, thickness, padding](QWidget* parent) {
        return new Divider(color, thickness, padding, parent);
    };
}

// The marker's state is fixed when the builder is made; a change by the user is reported through
// the callback as kind, index and new value.
WidgetBuilder markerWidget(bool checkbox, bool value, const GptMarkdownConfig& c, WidgetBuilder content) {
    const QColor color = c.render.primary;
    const CheckboxStyle style = c.resolvedStyleSheet().checkbox.value_or(CheckboxStyle{}).resolve();
    const double padding = *style.markerPadding;
    const bool interactive = *style.interactive;
    const MarkerChangedCallback onChanged = c.onMarkerChanged;
    return [content, checkbox, value, color, padding, interactive, onChanged](QWidget* parent) -> QWidget* {
        auto* row = new MarkerRow(checkbox ? MarkerRow::Kind::checkbox : MarkerRow::Kind::radio, value,
                                  padding, color, content(nullptr), parent);
        if (interactive) {
            const MarkerKind kind = checkbox ? MarkerKind::checkbox : MarkerKind::radio;
            row->setInteractive([onChanged, kind](int index, bool v) {
                // The row is made interactive by the style alone, so the application may have set
                // no callback; the change is then reported to nobody.
                if (onChanged) onChanged(kind, index, v);
            });
        }
        return row;
    };
}

// Builds one item with a hanging marker. A custom builder set on the config takes over numbered
// items entirely and gets the number with its dot ("3.") and the content as a builder not yet run;
// bullets don't go through it.
WidgetBuilder listItemWidget(bool numbered, const QString& number, const GptMarkdownConfig& c,
                             WidgetBuilder inner) {
    const BulletShape shape = *c.resolvedStyleSheet().list.value_or(ListStyle{}).resolve().bulletShape;
    return [c, numbered, number, inner, shape](QWidget* parent) -> QWidget* {
        if (numbered && c.orderedItemBuilder) return c.orderedItemBuilder(number + u'.', inner, parent);
        HangingItem::Marker m;
        QFont f;
        f.setPixelSize(int(std::lround(c.baseFontSize())));
        if (numbered) {
            m.leading = 6;
            m.gap = 6;
            m.text = number + u'.';
            m.font = f;
            m.color = c.style.color.value_or(c.render.onSurface);
        } else {
            m.leading = 7;
            m.gap = 10;
            // The dot scales with the text: 4.8 for a base size of 16.
            m.dotSize = c.baseFontSize() * 0.3;
            m.shape = shape;
            m.color = c.style.color.value_or(c.render.onSurface);
        }
        auto* w = new HangingItem(m, inner(nullptr), parent);
        w->setFont(f);
        return w;
    };
}

WidgetBuilder blockQuoteWidget(const GptMarkdownConfig& c, WidgetBuilder body) {
    const BlockQuoteStyle style =
        c.resolvedStyleSheet().blockQuote.value_or(BlockQuoteStyle()).resolve(c.render);
    return [body, style](QWidget* parent) -> QWidget* {
        // The invalid colour and the zero radius are the background and corners, which a plain
        // quote doesn't have; alertWidget fills in the same two fields.
        QuoteBox::Look look{*style.barColor,     *style.barWidth, *style.contentPadding,
                            *style.outerPadding, QColor(),        0};
        return new QuoteBox(look, body(nullptr), parent);
    };
}

// Stacks a title line, a fixed gap and the body in a column inside a QuoteBox. The title is made
// here and isn't part of the spans passed in, so while an alert is being revealed its title is
// there in full from the start.
WidgetBuilder alertWidget(MarkdownAlertType type, const GptMarkdownConfig& inner, const SpanList& spans) {
    const AlertStyle style =
        inner.resolvedStyleSheet().alert.value_or(AlertStyle()).resolve(type, inner.render);
    return [inner, style, spans](QWidget* parent) -> QWidget* {
        auto* column = new MdColumn(0, nullptr);
        TextStyle ts = inner.style;
        ts.color = *style.accentColor;
        ts.weight = 600;
        const double size = ts.fontSize.value_or(14);
        SpanList title;
        // Two conditions: the style may turn icons off, and a code point of zero means there is no
        // icon to draw.
        if (*style.showIcon && *style.icon) {
            TextStyle icon = ts;
            icon.family = inner.render.iconFamily;
            // The icon is a character of the icon font, slightly larger than the title (16.1 for a
            // size of 14) and in normal weight instead of the title's 600. fromUcs4 also handles
            // code points above U+FFFF, which take two QChars.
            icon.fontSize = size * 1.15;
            icon.weight = 400;
            title.push_back(InlineSpan::plain(QString::fromUcs4(&*style.icon, 1) + u' ', icon));
        }
        title.push_back(InlineSpan::plain(*style.title, ts));
        column->addChild(inner.getRich(InlineSpan::group(title, ts))(nullptr));
        auto* gap = new QWidget();
        gap->setFixedHeight(int(*style.titleGap));
        column->addChild(gap);
        column->addChild(inner.getRich(InlineSpan::group(spans, inner.style))(nullptr));
        QuoteBox::Look look{*style.accentColor,  *style.barWidth,        *style.padding,
                            *style.outerPadding, *style.backgroundColor, *style.radius};
        return new QuoteBox(look, column, parent);
    };
}

// A span builder set on the config replaces the default entirely. Otherwise the result is a text
// span marked as code, with the style attached so that the paragraph can paint the box behind it.
InlineSpan inlineCodeSpan(const QString& code, const GptMarkdownConfig& c) {
    const GptMarkdownStyleSheet sheet = c.resolvedStyleSheet();
    const InlineCodeStyle ics =
        sheet.inlineCode.value_or(c.markdownTheme().inlineCodeStyle).resolve(c.render);
    const TextStyle codeStyle = ics.applyTo(c.style);
    if (c.inlineCodeSpanBuilder) return c.inlineCodeSpanBuilder(code, codeStyle, ics);
    InlineSpan s = InlineSpan::plain(code, codeStyle);
    s.kind = SpanKind::code;
    s.codeStyle = std::make_shared<const InlineCodeStyle>(ics);
    return s;
}

InlineSpan imageSpan(const GptMarkdownConfig& c, std::optional<double> w, std::optional<double> h,
                     const QString& url) {
    const QString icons = c.render.iconFamily;
    // No reuse key is set on the view, so a WidgetReuse scope doesn't carry it over. Missing sizes
    // are passed on as empty optionals.
    return InlineSpan::widget(
        [url, w, h, icons](QWidget* parent) { return new MdImageView(url, w, h, icons, parent); },
        PlaceholderAlign::bottom);
}

// The chip gets a tap handler only if there is an address, a callback and an openable scheme;
// otherwise the handler stays empty, and the chip shows the arrow cursor and ignores clicks.
InlineSpan sourceTagSpan(const GptMarkdownConfig& c, const QString& label,
                         const std::optional<QString>& url) {
    std::function<void()> onTap;
    if (url && c.onLinkTapped && isOpenableLink(*url)) {
        const LinkCallback cb = c.onLinkTapped;
        onTap = [cb, u = *url, label] { cb(u, label); };
    }
    const std::optional<SourceTagStyle> own = c.resolvedStyleSheet().sourceTag;
    const SourceTagStyle style = own ? own->over(c.render) : SourceTagStyle::resolve(c.render);
    const QColor ink = c.render.onSurface;
    return InlineSpan::widget(
        [label, style, ink, onTap,
         key = u"chip\n"_qs + label + u'\n' + url.value_or(QString())](QWidget* parent) {
            if (QWidget* w = WidgetReuse::take(key, parent)) {
                static_cast<SourceChip*>(w)->setLook(style, ink, onTap);
                return w;
            }
            QWidget* chip = new SourceChip(label, style, ink, onTap, parent);
            WidgetReuse::mark(chip, key);
            return chip;
        },
        PlaceholderAlign::middle);
}

// Accepts three schemes, whatever their case and with blanks around the address ignored: "HTTPS:"
// passes, "file:" doesn't, and a relative path such as "docs/a.md" has no scheme and is refused
// too.
bool isOpenableLink(const QString& url) {
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

// Used for written links and for addresses found in running text. The label's spans come from the
// first source that applies: the given function, then parsing the label as markdown, then the
// label as plain text. The label string is also what the callback receives, however the spans were
// made.
InlineSpan buildLinkSpan(const GptMarkdownConfig& c, const QString& label, const QString& url,
                         std::function<SpanList(const GptMarkdownConfig&)> buildLabelSpans, bool parseLabel) {
    const GptMarkdownThemeData t = c.markdownTheme();
    const LinkStyle ls = c.resolvedStyleSheet().link.value_or(LinkStyle());
    const QColor color = ls.color.value_or(t.linkColor);
    const QColor hover = ls.hoverColor.value_or(t.linkHoverColor);
    TextStyle style = c.style;
    style.color = color;
    style.decorationColor = color;
    style.underline = ls.underline.value_or(true);
    InlineSpan s;
    s.kind = SpanKind::link;
    s.url = url;
    s.style = style;
    TextStyle hs;
    // Only the colours are set, so that hovering changes nothing that would alter the layout.
    hs.color = hover;
    hs.decorationColor = hover;
    s.hoverStyle = hs;
    // Without a callback or an openable scheme the span keeps its link style but has no handler.
    // The callback is copied, so the span doesn't depend on the config's lifetime.
    if (c.onLinkTapped && isOpenableLink(url)) {
        const LinkCallback cb = c.onLinkTapped;
        s.onTap = [cb, url, label] { cb(url, label); };
    }
    // The linkLabel scope keeps links out of links: in it inlineNode flattens nested links and
    // autolinkSpans stops looking for addresses.
    const GptMarkdownConfig lc = c.copyWith(style, MarkdownScope::linkLabel);
    if (buildLabelSpans) {
        s.children = buildLabelSpans(lc);
    } else if (parseLabel) {
        s.children = MarkdownComponent::generate(label, lc, false);
    } else {
        s.children = {InlineSpan::plain(label, style)};
    }
    return s;
}

// Splits running text at the addresses in it: "see ADDRESS now" gives plain text, a link and plain
// text. mayHoldLink is asked first, so text that can't hold a link becomes one span without being
// split. Empty text gives no spans.
SpanList autolinkSpans(const QString& text, const GptMarkdownConfig& c) {
    if (text.isEmpty()) return {};
    const bool scan = c.scope != MarkdownScope::linkLabel && mayHoldLink(text);
    if (!scan) return {InlineSpan::plain(text, c.style)};
    SpanList out;
    for (const AutolinkPiece& piece : autolinkPieces(text)) {
        const QString part = text.mid(piece.start, piece.end - piece.start);
        if (piece.link) {
            // A found address has its text as a plain label: with no label function and parsing
            // off, characters such as underscores in it aren't taken for markdown.
            out.push_back(buildLinkSpan(c, piece.link->text, piece.link->url, {}, false));
        } else if (!part.isEmpty()) {
            out.push_back(InlineSpan::plain(part, c.style));
        }
    }
    return out;
}

// Starts from an empty style and takes over just colour and base size, so an underline or a
// heavier weight in the current style doesn't reach the gap between paragraphs.
InlineSpan GptMarkdownConfig::paragraphBreakSpan() const {
    TextStyle s;
    s.color = style.color;
    s.fontSize = baseFontSize();
    return InlineSpan::plain(u"\n\n"_qs, s);
}

// The builder holds copies of the span and of the colour, so neither the config nor the span
// passed in has to outlive this call.
WidgetBuilder GptMarkdownConfig::getRich(const InlineSpan& span) const {
    const QColor color = style.color.value_or(render.onSurface);
    return [span, color](QWidget* parent) -> QWidget* {
        auto* p = new MarkdownParagraph(span, color, parent);
        return p;
    };
}

// The renderer ends with this call while the spans live on, which works because their builders
// hold copies and no reference to it or to the document.
SpanList PlusparseRenderer::renderDocument(const MdDocument& document, const GptMarkdownConfig& config) {
    Renderer r(document);
    return r.blocks(document.blocks(), config);
}

}  // namespace tovik::markdown
