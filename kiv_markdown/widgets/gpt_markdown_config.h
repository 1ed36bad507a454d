#pragma once

#include "kiv_markdown/widgets/render_config.h"
#include "kiv_markdown/widgets/spans.h"

#include <functional>

// The immutable render configuration every element builder receives; nested content gets a
// copy with another style, scope or block flag.
namespace tovik::markdown {

enum class MarkdownScope { content, heading, linkLabel, tableCell };

using LinkCallback = std::function<void(const QString& url, const QString& label)>;
using InlineCodeSpanBuilder =
    std::function<InlineSpan(const QString& code, const TextStyle& codeStyle, const InlineCodeStyle& style)>;
using OrderedItemBuilder =
    std::function<QWidget*(const QString& number, const WidgetBuilder& content, QWidget* parent)>;
enum class MarkerKind { checkbox, radio };
// A tap changed an interactive task or choice line (the sheet's checkbox style): the line's place
// among the view's lines of its kind, from 0 in reading order, and its new value. The line shows
// the new value until the text is rendered again, so a caller that keeps it writes it back.
using MarkerChangedCallback = std::function<void(MarkerKind kind, int index, bool value)>;

struct GptMarkdownConfig {
    TextStyle style;
    LinkCallback onLinkTapped;
    OrderedItemBuilder orderedItemBuilder;
    InlineCodeSpanBuilder inlineCodeSpanBuilder;
    MarkerChangedCallback onMarkerChanged;
    bool blocksRenderDirectly = false;
    GptMarkdownStyleSheet styleSheet;
    MarkdownScope scope = MarkdownScope::content;
    RenderConfig render;  // the application's look

    GptMarkdownConfig copyWith(std::optional<TextStyle> style = std::nullopt,
                               std::optional<MarkdownScope> scope = std::nullopt,
                               std::optional<bool> blocksRenderDirectly = std::nullopt) const {
        GptMarkdownConfig c = *this;
        if (style) c.style = *style;
        if (scope) c.scope = *scope;
        if (blocksRenderDirectly) c.blocksRenderDirectly = *blocksRenderDirectly;
        return c;
    }
    // Equal in everything but the callbacks.
    bool isSame(const GptMarkdownConfig& o) const {
        return style == o.style && scope == o.scope && blocksRenderDirectly == o.blocksRenderDirectly &&
               styleSheet == o.styleSheet && render == o.render;
    }

    GptMarkdownThemeData markdownTheme() const { return GptMarkdownThemeData::fromTheme(render); }
    // The widget's sheet over the theme's default sheet.
    GptMarkdownStyleSheet resolvedStyleSheet() const {
        return styleSheet.merge(markdownTheme().defaultStyleSheet);
    }
    double baseFontSize() const { return style.fontSize.value_or(14); }
    // The gap the streaming view leaves between two blocks.
    double blockGap() const { return baseFontSize() * 1.15; }
    InlineSpan paragraphBreakSpan() const;
    // A paragraph widget of the spans.
    WidgetBuilder getRich(const InlineSpan& span) const;
};

}  // namespace tovik::markdown
