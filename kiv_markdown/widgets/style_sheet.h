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

struct InlineCodeStyle {
    std::optional<QString> fontFamily;
    std::optional<QString> fontPackage;
    std::optional<double> fontSizeFactor;
    std::optional<QColor> textColor, backgroundColor, borderColor;
    std::optional<double> borderWidth;
    std::optional<double> radius;
    std::optional<Insets> padding;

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

struct TableStyle {
    QColor borderColor;
    double borderWidth = 1;
    Insets cellPadding = Insets::symmetric(8, 4);
    QColor headerBackground;
    TableOverflow overflow = TableOverflow::scroll;
    static TableStyle resolve(const RenderConfig& look);
    static TableStyle lerp(const TableStyle& a, const TableStyle& b, double t);
    bool operator==(const TableStyle&) const = default;
};

struct BlockQuoteStyle {
    double barWidth = 3;
    QColor barColor;
    Insets contentPadding{8, 0, 0, 0};
    Insets outerPadding = Insets::symmetric(0, 2);
    static BlockQuoteStyle resolve(const RenderConfig& look);
    static BlockQuoteStyle lerp(const BlockQuoteStyle& a, const BlockQuoteStyle& b, double t);
    bool operator==(const BlockQuoteStyle&) const = default;
};

struct AlertStyle {
    QColor accentColor, backgroundColor;
    char32_t icon = 0;
    bool showIcon = true;
    QString title;
    double titleGap = 4, barWidth = 3, radius = 6;
    Insets padding{12, 8, 12, 8};
    Insets outerPadding = Insets::symmetric(0, 4);
    static AlertStyle resolve(MarkdownAlertType type, bool dark);
    static AlertStyle lerp(const AlertStyle& a, const AlertStyle& b, double t);
    bool operator==(const AlertStyle&) const = default;
};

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

// Per-widget overrides; callers set only the link and code-block entries.
struct GptMarkdownStyleSheet {
    std::optional<LinkStyle> link;
    std::optional<CodeBlockStyle> codeBlock;
    std::optional<InlineCodeStyle> inlineCode;
    std::optional<SourceTagStyle> sourceTag;
    std::optional<TableOverflow> tableOverflow;
    std::optional<CheckboxStyle> checkbox;
    std::optional<ListStyle> list;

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
