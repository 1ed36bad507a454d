#pragma once

#include "kiv_markdown/plusparse/document.h"
#include "kiv_markdown/widgets/render_config.h"

#include <QtGui/QColor>
#include <QtGui/QTextCharFormat>

#include <optional>

// The look of every markdown element: a text style record, the element style records with the
// defaults their resolve() fills in against the colour scheme of the render configuration, the
// per-widget style sheet and the theme data derived from the render configuration.
namespace tovik::markdown {

// A colour of the theme, or the fallback when the theme leaves it unset.
inline QColor orFallback(const QColor& c, const QColor& fallback) {
    return c.isValid() ? c : fallback;
}

struct Insets {
    double left = 0, top = 0, right = 0, bottom = 0;
    static Insets all(double v) { return {v, v, v, v}; }
    static Insets symmetric(double h, double v) { return {h, v, h, v}; }
    bool operator==(const Insets&) const = default;
};

// Interpolation between two looks (a theme change that animates), t from 0 (a) to 1 (b). An
// absent colour, inset or radius counts as the present one faded or shrunk to nothing; an absent
// width or size takes the present one.
namespace interpolate {
double number(double a, double b, double t);
QColor color(const QColor& a, const QColor& b, double t);  // an invalid side: the other, transparent
Insets insets(const Insets& a, const Insets& b, double t);
std::optional<QColor> color(const std::optional<QColor>& a, const std::optional<QColor>& b, double t);
std::optional<Insets> insets(const std::optional<Insets>& a, const std::optional<Insets>& b, double t);
std::optional<double> extent(const std::optional<double>& a, const std::optional<double>& b,
                             double t);  // radius
std::optional<double> number(const std::optional<double>& a, const std::optional<double>& b, double t);
// Values that cannot blend (flags, labels, families, shapes) change at the middle.
template <typename T>
T step(const T& a, const T& b, double t) {
    return t < 0.5 ? a : b;
}
// The rule of a sheet's entries: both absent stays absent; one absent shows the other side up to
// the middle and nothing after it; two present ones blend with their record's lerp.
template <typename T, typename Blend>
std::optional<T> entry(const std::optional<T>& a, const std::optional<T>& b, double t, Blend blend) {
    if (a && b) return blend(*a, *b, t);
    return t < 0.5 ? a : b;
}
}  // namespace interpolate

// A text style whose unset fields inherit.
struct TextStyle {
    std::optional<QColor> color;
    std::optional<double> fontSize;
    std::optional<int> weight;  // 100 .. 900
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strike;
    std::optional<QColor> decorationColor;
    std::optional<QString> family;
    std::optional<double> letterSpacing;
    std::optional<QColor> background;

    // other's set fields over this one's.
    TextStyle merge(const TextStyle& other) const;
    // The style as a character format over the given base font family.
    QTextCharFormat toFormat(const QString& baseFamily) const;
    double sizeOr(double fallback) const { return fontSize.value_or(fallback); }
    // Colours and sizes blend (a size set on one side only is kept), the weight moves by whole
    // hundreds, the rest changes at the middle.
    static TextStyle lerp(const TextStyle& a, const TextStyle& b, double t);
    bool operator==(const TextStyle&) const = default;
};

// How tall the box behind inline code is: tight around the code's own font (its ascent and
// descent), or as tall as the line it sits on.
enum class CodeBoxHeight { tight, max };

struct InlineCodeStyle {
    std::optional<QString> fontFamily;
    std::optional<QString> fontPackage;
    std::optional<double> fontSizeFactor;
    std::optional<QColor> textColor, backgroundColor, borderColor;
    std::optional<double> borderWidth;
    std::optional<double> radius;
    std::optional<Insets> padding;
    std::optional<CodeBoxHeight> heightStyle;

    InlineCodeStyle resolve(const RenderConfig& look) const;
    TextStyle applyTo(const TextStyle& style) const;
    // Absent when a is; an absent b blends towards an empty record.
    static std::optional<InlineCodeStyle> lerp(const std::optional<InlineCodeStyle>& a,
                                               const std::optional<InlineCodeStyle>& b, double t);
    bool operator==(const InlineCodeStyle&) const = default;
};

struct CodeBlockStyle {
    std::optional<QColor> backgroundColor, borderColor;
    std::optional<double> borderWidth;
    std::optional<double> radius;
    std::optional<Insets> codePadding, headerPadding;
    std::optional<double> fontSize;
    std::optional<bool> showLanguageLabel;
    std::optional<TextStyle> labelStyle;
    std::optional<bool> showCopyButton;
    std::optional<QString> copyLabel, copiedLabel;
    std::optional<bool> highlightOpenFence;

    CodeBlockStyle resolve(const RenderConfig& look) const;
    CodeBlockStyle merge(const std::optional<CodeBlockStyle>& other) const;
    static std::optional<CodeBlockStyle> lerp(const std::optional<CodeBlockStyle>& a,
                                              const std::optional<CodeBlockStyle>& b, double t);
    bool operator==(const CodeBlockStyle&) const = default;
};

struct LinkStyle {
    std::optional<QColor> color, hoverColor;
    std::optional<bool> underline;
    LinkStyle merge(const std::optional<LinkStyle>& other) const;
    static std::optional<LinkStyle> lerp(const std::optional<LinkStyle>& a, const std::optional<LinkStyle>& b,
                                         double t);
    bool operator==(const LinkStyle&) const = default;
};

// scroll: columns as wide as their widest cells, wider tables scroll; wrap: the columns may also
// narrow down to their longest words, so a table wraps its cells to the width before it scrolls.
enum class TableOverflow { scroll, wrap };

// In the records below every field may be absent; resolve() fills the absent ones with the
// defaults, so a sheet's entry overrides only what it sets.
struct TableStyle {
    std::optional<QColor> borderColor;
    std::optional<double> borderWidth;
    std::optional<Insets> cellPadding;
    std::optional<QColor> headerBackground;
    std::optional<TableOverflow> overflow;
    TableStyle resolve(const RenderConfig& look) const;
    static TableStyle lerp(const TableStyle& a, const TableStyle& b, double t);
    bool operator==(const TableStyle&) const = default;
};

struct BlockQuoteStyle {
    std::optional<double> barWidth;
    std::optional<QColor> barColor;
    std::optional<Insets> contentPadding, outerPadding;
    BlockQuoteStyle resolve(const RenderConfig& look) const;
    static BlockQuoteStyle lerp(const BlockQuoteStyle& a, const BlockQuoteStyle& b, double t);
    bool operator==(const BlockQuoteStyle&) const = default;
};

// One record for every alert type: what it leaves absent comes from the type (accent, icon,
// title) and the scheme.
struct AlertStyle {
    std::optional<QColor> accentColor, backgroundColor;
    std::optional<char32_t> icon;  // a code point of the icon font
    std::optional<bool> showIcon;
    std::optional<QString> title;
    std::optional<double> titleGap, barWidth, radius;
    std::optional<Insets> padding, outerPadding;
    AlertStyle resolve(MarkdownAlertType type, const RenderConfig& look) const;
    static AlertStyle lerp(const AlertStyle& a, const AlertStyle& b, double t);
    bool operator==(const AlertStyle&) const = default;
};

// Headings, rules, images and formulas take their look from the theme data and the builders'
// constants; their records hold a sheet's place for them and change nothing.
template <typename Element>
struct ConstantStyle {
    ConstantStyle resolve() const { return {}; }
    static ConstantStyle lerp(const ConstantStyle&, const ConstantStyle&, double) { return {}; }
    bool operator==(const ConstantStyle&) const = default;
};
using HeadingStyle = ConstantStyle<struct HeadingElement>;
using HrStyle = ConstantStyle<struct RuleElement>;
using ImageStyle = ConstantStyle<struct ImageElement>;
using LatexStyle = ConstantStyle<struct MathElement>;

enum class SourceTagShape { circle, rectangle };

struct SourceTagStyle {
    QColor backgroundColor;
    double size = 20;
    SourceTagShape shape = SourceTagShape::circle;  // rectangle: square corners
    Insets padding = Insets::all(2);
    // The look's colour under the set fields of a sheet's record (an unset colour stays the look's).
    static SourceTagStyle resolve(const RenderConfig& look);
    SourceTagStyle over(const RenderConfig& look) const;
    static SourceTagStyle lerp(const SourceTagStyle& a, const SourceTagStyle& b, double t);
    bool operator==(const SourceTagStyle&) const = default;
};

// Task and radio lines: markerPadding is the space on each side of the marker; an interactive
// marker changes when tapped (a task line ticks or unticks, a choice line becomes chosen) and
// says so to the widget's caller, otherwise taps change nothing.
struct CheckboxStyle {
    std::optional<double> markerPadding;
    std::optional<bool> interactive;
    CheckboxStyle resolve() const;
    static CheckboxStyle lerp(const CheckboxStyle& a, const CheckboxStyle& b, double t);
    bool operator==(const CheckboxStyle&) const = default;
};

// The marker of an unordered list item: a round dot or a square one.
enum class BulletShape { circle, rectangle };

struct ListStyle {
    std::optional<BulletShape> bulletShape;
    ListStyle resolve() const;
    static ListStyle lerp(const ListStyle& a, const ListStyle& b, double t);
    bool operator==(const ListStyle&) const = default;
};

// Per-widget overrides, one entry per element; an element without an entry takes its record's
// defaults.
struct GptMarkdownStyleSheet {
    std::optional<LinkStyle> link;
    std::optional<CodeBlockStyle> codeBlock;
    std::optional<InlineCodeStyle> inlineCode;
    std::optional<SourceTagStyle> sourceTag;
    std::optional<TableStyle> table;
    std::optional<CheckboxStyle> checkbox;
    std::optional<ListStyle> list;
    std::optional<LatexStyle> math;
    std::optional<HrStyle> rule;
    std::optional<ImageStyle> image;
    std::optional<HeadingStyle> heading;
    std::optional<BlockQuoteStyle> blockQuote;
    std::optional<AlertStyle> alert;

    GptMarkdownStyleSheet merge(const GptMarkdownStyleSheet& other) const;
    // Entry by entry, each with its record's lerp.
    static GptMarkdownStyleSheet lerp(const GptMarkdownStyleSheet& a, const GptMarkdownStyleSheet& b,
                                      double t);
    bool operator==(const GptMarkdownStyleSheet&) const = default;
};

// What the markdown renderer takes from the application's look.
struct GptMarkdownThemeData {
    TextStyle heading[6];
    double hrThickness = 1;
    QColor hrColor;
    Insets hrPadding;
    QColor linkColor{0xFF2196F3u};
    QColor linkHoverColor{0xFFF44336u};
    GptMarkdownStyleSheet defaultStyleSheet;
    InlineCodeStyle inlineCodeStyle;
    bool dark = false;

    static GptMarkdownThemeData fromTheme(const RenderConfig& look);
    // This data when other is absent.
    GptMarkdownThemeData lerp(const std::optional<GptMarkdownThemeData>& other, double t) const;
    bool operator==(const GptMarkdownThemeData&) const = default;
};

}  // namespace tovik::markdown
