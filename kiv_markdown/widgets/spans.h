#pragma once

#include "kiv_markdown/streaming/reveal.h"
#include "kiv_markdown/widgets/style_sheet.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The rendered form of markdown: a tree of inline spans that one paragraph shows. Text spans
// carry a style; tappable and link spans a tap callback and a hover style; code spans their box
// style; widget spans a builder of the widget they embed (a widget has one parent, so spans carry
// builders, never widgets); block spans a block the streaming view may lift out of the
// paragraph; revealable spans a block's inline content and a way to rebuild it from a cut.
namespace tovik::markdown {

enum class SpanKind { text, tappable, link, code, widget, block, revealable };
enum class PlaceholderAlign { baseline, bottom, middle, top };

struct InlineSpan;
using SpanList = std::vector<InlineSpan>;
using SpanTransform = std::function<SpanList(const SpanList&)>;
using WidgetBuilder = std::function<QWidget*(QWidget* parent)>;

struct InlineSpan {
    SpanKind kind = SpanKind::text;
    QString text;
    TextStyle style;  // merged over the enclosing span's
    SpanList children;
    // tappable and link
    std::function<void()> onTap;
    std::optional<TextStyle> hoverStyle;
    QString url;
    // code
    std::shared_ptr<const InlineCodeStyle> codeStyle;
    // widget and block
    WidgetBuilder build;
    PlaceholderAlign align = PlaceholderAlign::baseline;
    // revealable: the content the reveal counts, and the block rebuilt from a cut of it
    std::shared_ptr<const SpanList> revealSpans;
    std::function<InlineSpan(const SpanTransform&)> rebuild;

    static InlineSpan plain(QString text, TextStyle style = {}) {
        InlineSpan s;
        s.text = std::move(text);
        s.style = std::move(style);
        return s;
    }
    static InlineSpan group(SpanList children, TextStyle style = {}) {
        InlineSpan s;
        s.children = std::move(children);
        s.style = std::move(style);
        return s;
    }
    static InlineSpan widget(WidgetBuilder build, PlaceholderAlign align = PlaceholderAlign::baseline) {
        InlineSpan s;
        s.kind = SpanKind::widget;
        s.build = std::move(build);
        s.align = align;
        return s;
    }
    bool isPlaceholder() const { return kind == SpanKind::widget || kind == SpanKind::block; }
    bool isTappable() const { return kind == SpanKind::tappable || kind == SpanKind::link; }
};

// The span tree as the reveal cut sees it.
struct RevealTraits {
    using Span = InlineSpan;
    static RevealKind kind(const InlineSpan& s) {
        if (s.kind == SpanKind::revealable) return RevealKind::revealable;
        return s.isPlaceholder() ? RevealKind::widget : RevealKind::text;
    }
    static const SpanList& children(const InlineSpan& s) { return s.children; }
    static int textLength(const InlineSpan& s) { return int(s.text.size()); }
    static const SpanList& revealContent(const InlineSpan& s) { return *s.revealSpans; }
    static InlineSpan rebuild(const InlineSpan& s, const SpanTransform& t) { return s.rebuild(t); }
    static InlineSpan withChildren(const InlineSpan& s, SpanList children) {
        InlineSpan c = s;
        c.text.clear();
        c.children = std::move(children);
        return c;
    }
    static InlineSpan textPrefix(const InlineSpan& s, int length) {
        return InlineSpan::plain(s.text.left(length));
    }
};
using Reveal = RevealSpans<RevealTraits>;

inline int countRevealCharacters(const SpanList& spans) {
    return Reveal::countAll(spans);
}
inline SpanList applyReveal(int limit, const SpanList& spans) {
    return Reveal::apply(limit, spans);
}

// The plain text of spans, a placeholder counting as one U+FFFC when `placeholders` is set.
QString plainText(const SpanList& spans, bool placeholders = true);

}  // namespace tovik::markdown
