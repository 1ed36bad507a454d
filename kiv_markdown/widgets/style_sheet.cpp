/*
 * Fills in, layers and blends the styles of markdown elements. An unset optional field means no
 * choice was made: resolve() gives it a default, often a colour of the RenderConfig, merge() takes
 * it from a second record, and lerp() blends two records at t through the interpolate helpers.
 * GptMarkdownStyleSheet runs merge and lerp over its element styles; GptMarkdownThemeData blends
 * whole themes on top of that, or derives one from a RenderConfig. Results are new values and the
 * object called on stays as it was. TextStyle::merge lets its argument win, while the other merges
 * here let the object itself win.
 */
#include "kiv_markdown/widgets/style_sheet.h"
#include "platform/paint/color_alpha.h"

#include <algorithm>
#include <cmath>

namespace tovik::markdown {

namespace {

// Lets a set value replace the field. An unset one leaves it alone, so a later layer can add to an
// earlier one but cannot clear what it set.
template <typename T>
void over(std::optional<T>& field, const std::optional<T>& other) {
    if (other) field = other;
}

// Gives a default to an unset field and keeps one already set, even if set to false or 0. T is
// deduced from both arguments, so the value must have the field's exact type: a double field takes
// 1.0, and a plain 1 would not compile.
template <typename T>
void fill(std::optional<T>& field, const T& value) {
    if (!field) field = value;
}

}  // namespace

namespace interpolate {

// t is not limited here: outside 0..1 the result runs past a or b, and callers with a bounded
// range clamp it themselves.
double number(double a, double b, double t) {
    return a + (b - a) * t;
}

// Blends two colours channel by channel, alpha included. An invalid QColor stands for "no colour";
// two of them give an invalid one back.
QColor color(const QColor& a, const QColor& b, double t) {
    if (!a.isValid() && !b.isValid()) return {};
    // A missing side is the other one fully transparent, so the colour fades in or out.
    const QColor from = a.isValid() ? a : paint::withAlpha(b, 0);
    // Taking the RGB from the side that exists keeps the hue constant during the fade. From no
    // colour to an opaque one at t = 0.25, only alpha moves: 255 * 0.25 = 63.75, rounded to 64.
    const QColor to = b.isValid() ? b : paint::withAlpha(a, 0);
    // The clamp matters when t leaves 0..1: from 200 to 250 at t = 1.2 gives 260, which QColor
    // would reject as out of range.
    auto channel = [t](int x, int y) { return std::clamp(int(std::lround(number(x, y, t))), 0, 255); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

Insets insets(const Insets& a, const Insets& b, double t) {
    return {number(a.left, b.left, t), number(a.top, b.top, t), number(a.right, b.right, t),
            number(a.bottom, b.bottom, t)};
}

// Unset on both sides stays unset, so a later resolve() can still supply its default. With one
// side unset, the invalid QColor put in its place makes the other side fade.
std::optional<QColor> color(const std::optional<QColor>& a, const std::optional<QColor>& b, double t) {
    if (!a && !b) return std::nullopt;
    return color(a.value_or(QColor()), b.value_or(QColor()), t);
}

std::optional<Insets> insets(const std::optional<Insets>& a, const std::optional<Insets>& b, double t) {
    if (!a && !b) return std::nullopt;
    // A missing side counts as a default-constructed Insets, so padding set on one side only moves
    // gradually instead of jumping.
    return insets(a.value_or(Insets()), b.value_or(Insets()), t);
}

std::optional<double> extent(const std::optional<double>& a, const std::optional<double>& b, double t) {
    if (!a && !b) return std::nullopt;
    return number(a.value_or(0), b.value_or(0), t);
}

// With only one side set, its value holds for the whole blend: from unset to 12 this gives 12 at
// every t. Counting the missing side as 0 would shrink a font size or a border to nothing at one
// end. Both unset gives unset.
std::optional<double> number(const std::optional<double>& a, const std::optional<double>& b, double t) {
    if (a && b) return number(*a, *b, t);
    return a ? a : b;
}

}  // namespace interpolate

namespace ip = interpolate;

// Blends field by field, each by the rule that suits it: colours fade, sizes move linearly, and
// fields with nothing in between, such as the family or the italic flag, go through step().
TextStyle TextStyle::lerp(const TextStyle& a, const TextStyle& b, double t) {
    TextStyle s;
    s.color = ip::color(a.color, b.color, t);
    s.fontSize = ip::number(a.fontSize, b.fontSize, t);
    if (a.weight && b.weight) {
        // Keeps the blended weight on a multiple of 100. From 400 to 600 at t = 0.3 the number is
        // 460, which becomes 4.6, then 5, so 500.
        s.weight = int(std::lround(ip::number(*a.weight, *b.weight, t) / 100)) * 100;
    } else {
        s.weight = ip::step(a.weight, b.weight, t);
    }
    s.italic = ip::step(a.italic, b.italic, t);
    s.underline = ip::step(a.underline, b.underline, t);
    s.strike = ip::step(a.strike, b.strike, t);
    s.decorationColor = ip::color(a.decorationColor, b.decorationColor, t);
    s.family = ip::step(a.family, b.family, t);
    s.letterSpacing = ip::number(a.letterSpacing, b.letterSpacing, t);
    s.background = ip::color(a.background, b.background, t);
    return s;
}

// Layers o over this style: a base with size 14 and weight 400, merged with an o that sets only
// weight 600, gives size 14 and weight 600. A field added to TextStyle needs its line here, or o's
// value for it is dropped.
TextStyle TextStyle::merge(const TextStyle& o) const {
    TextStyle s = *this;
    over(s.color, o.color);
    over(s.fontSize, o.fontSize);
    over(s.weight, o.weight);
    over(s.italic, o.italic);
    over(s.underline, o.underline);
    over(s.strike, o.strike);
    over(s.decorationColor, o.decorationColor);
    over(s.family, o.family);
    over(s.letterSpacing, o.letterSpacing);
    over(s.background, o.background);
    return s;
}

// Turns the style into Qt's character format. Family, size, weight and the flags get a definite
// value even when unset, while unset colours are left out of the format, so that whatever it is
// applied over can decide them.
QTextCharFormat TextStyle::toFormat(const QString& baseFamily) const {
    QTextCharFormat f;
    f.setFontFamilies({family.value_or(baseFamily)});
    f.setFontPointSize(fontSize.value_or(14));
    // Sizes are logical pixels as everywhere in the renderer.
    QFont font(family.value_or(baseFamily));
    // setPixelSize takes a whole number above 0, hence the rounding and the lower limit of 1.
    // Inline code at 14 * 0.94 = 13.16 becomes 13 pixels.
    font.setPixelSize(std::max(1, int(std::lround(fontSize.value_or(14)))));
    font.setWeight(QFont::Weight(weight.value_or(400)));
    font.setItalic(italic.value_or(false));
    font.setUnderline(underline.value_or(false));
    font.setStrikeOut(strike.value_or(false));
    if (letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    // FontPropertiesAll copies every property of the font, not just those explicitly set on it, so
    // this call decides the font part of the format. A font property set on f earlier can be
    // overwritten here.
    f.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (color) f.setForeground(*color);
    // Sets the underline's own colour; without it Qt draws the underline in the text colour.
    if (decorationColor) f.setUnderlineColor(*decorationColor);
    if (background) f.setBackground(*background);
    return f;
}

// Completes the style for drawing. The box is tinted from onSurface, the default text colour, so
// it follows light and dark themes without colours of its own.
InlineCodeStyle InlineCodeStyle::resolve(const RenderConfig& look) const {
    InlineCodeStyle s = *this;
    const bool dark = look.dark;
    const QColor on = look.onSurface;
    // The package is filled in only together with the default family. A caller who names a family
    // but no package keeps the package unset, since the default one belongs to the default font.
    if (!s.fontFamily) {
        s.fontFamily = QStringLiteral("JetBrains Mono");
        fill(s.fontPackage, QStringLiteral("kiv_markdown"));
    }
    fill(s.fontSizeFactor, 0.94);
    fill(s.textColor, on);
    // The border below uses the same colour at a higher alpha than this fill, in both modes, so
    // the edge stays visible against the box. Dark mode gets slightly more of each.
    fill(s.backgroundColor, paint::withAlpha(on, dark ? 0.14 : 0.10));
    fill(s.borderColor, paint::withAlpha(on, dark ? 0.34 : 0.28));
    fill(s.borderWidth, 1.0);
    fill(s.radius, 4.0);
    fill(s.padding, Insets::symmetric(0, 1));
    fill(s.heightStyle, CodeBoxHeight::tight);
    return s;
}

// Carries over only what concerns the glyphs: family, size and colour. The box's background,
// border and padding stay behind, and the result keeps the background that `style` had.
TextStyle InlineCodeStyle::applyTo(const TextStyle& style) const {
    TextStyle s = style;
    // The bundled family is registered under its own name; the package only says it is ours.
    if (fontFamily) s.family = *fontFamily;
    // The factor is relative to the surrounding text, so code in a larger heading grows with it:
    // 16 * 0.94 = 15.04. An unset size stays unset, as there is nothing to scale. Applying the
    // style twice would shrink the text twice.
    if (style.fontSize && fontSizeFactor) s.fontSize = *style.fontSize * *fontSizeFactor;
    if (textColor) s.color = *textColor;
    return s;
}

std::optional<InlineCodeStyle> InlineCodeStyle::lerp(const std::optional<InlineCodeStyle>& a,
                                                     const std::optional<InlineCodeStyle>& b, double t) {
    if (!a) return std::nullopt;
    const InlineCodeStyle& x = *a;
    // A missing b is read as a style with no field set. Going towards it, colours fade out and the
    // radius shrinks to 0, while the size factor and border width keep x's values.
    const InlineCodeStyle y = b.value_or(InlineCodeStyle());
    InlineCodeStyle s;
    s.fontFamily = ip::step(x.fontFamily, y.fontFamily, t);
    s.fontPackage = ip::step(x.fontPackage, y.fontPackage, t);
    s.fontSizeFactor = ip::number(x.fontSizeFactor, y.fontSizeFactor, t);
    s.textColor = ip::color(x.textColor, y.textColor, t);
    s.backgroundColor = ip::color(x.backgroundColor, y.backgroundColor, t);
    s.borderColor = ip::color(x.borderColor, y.borderColor, t);
    s.borderWidth = ip::number(x.borderWidth, y.borderWidth, t);
    s.radius = ip::extent(x.radius, y.radius, t);
    s.padding = ip::insets(x.padding, y.padding, t);
    s.heightStyle = ip::step(x.heightStyle, y.heightStyle, t);
    return s;
}

// Completes the style for drawing. Defaults are filled field by field, so a caller can change the
// radius alone and keep the rest.
CodeBlockStyle CodeBlockStyle::resolve(const RenderConfig& look) const {
    CodeBlockStyle s = *this;
    fill(s.backgroundColor, orFallback(look.surfaceContainer, look.surface));
    fill(s.borderColor, paint::withAlpha(orFallback(look.outlineVariant, look.onBackground), 0.65));
    fill(s.borderWidth, 1.0);
    fill(s.radius, 12.0);
    // Insets are given as left, top, right, bottom: the code has 16 on three sides and 10 above
    // it, where the header sits.
    fill(s.codePadding, Insets{16, 10, 16, 16});
    fill(s.headerPadding, Insets{10, 8, 8, 2});
    fill(s.showLanguageLabel, true);
    TextStyle label;
    label.color = orFallback(look.onSurfaceVariant, look.onSurface);
    label.fontSize = 11;
    label.weight = 600;
    label.letterSpacing = 0.35;
    // The label style is filled as a whole. A caller's labelStyle with only a colour gets none of
    // the size, weight and spacing set above.
    fill(s.labelStyle, label);
    fill(s.showCopyButton, true);
    fill(s.copyLabel, QStringLiteral("Copy code"));
    fill(s.copiedLabel, QStringLiteral("Copied!"));
    fill(s.highlightOpenFence, true);
    return s;
}

CodeBlockStyle CodeBlockStyle::merge(const std::optional<CodeBlockStyle>& other) const {
    if (!other) return *this;
    // Starting from the other record means a field without a keep() line below would silently come
    // from `other` even when this record sets it. A new field of the struct therefore needs its
    // line.
    CodeBlockStyle s = *other;
    // This record's set fields win.
    auto keep = [](auto& field, const auto& mine) {
        if (mine) field = mine;
    };
    keep(s.backgroundColor, backgroundColor);
    keep(s.borderColor, borderColor);
    keep(s.borderWidth, borderWidth);
    keep(s.radius, radius);
    keep(s.codePadding, codePadding);
    keep(s.headerPadding, headerPadding);
    keep(s.fontSize, fontSize);
    keep(s.showLanguageLabel, showLanguageLabel);
    // Taken whole, like the other fields: the two label styles are not merged with each other.
    keep(s.labelStyle, labelStyle);
    keep(s.showCopyButton, showCopyButton);
    keep(s.copyLabel, copyLabel);
    keep(s.copiedLabel, copiedLabel);
    keep(s.highlightOpenFence, highlightOpenFence);
    return s;
}

// Works on the raw records, before resolve(): what neither side sets remains unset and can still
// get its default afterwards.
std::optional<CodeBlockStyle> CodeBlockStyle::lerp(const std::optional<CodeBlockStyle>& a,
                                                   const std::optional<CodeBlockStyle>& b, double t) {
    return ip::entry(a, b, t, [](const CodeBlockStyle& x, const CodeBlockStyle& y, double t) {
        CodeBlockStyle s;
        s.backgroundColor = ip::color(x.backgroundColor, y.backgroundColor, t);
        s.borderColor = ip::color(x.borderColor, y.borderColor, t);
        s.borderWidth = ip::number(x.borderWidth, y.borderWidth, t);
        s.radius = ip::extent(x.radius, y.radius, t);
        s.codePadding = ip::insets(x.codePadding, y.codePadding, t);
        s.headerPadding = ip::insets(x.headerPadding, y.headerPadding, t);
        s.fontSize = ip::number(x.fontSize, y.fontSize, t);
        s.showLanguageLabel = ip::step(x.showLanguageLabel, y.showLanguageLabel, t);
        // Without this test the label would always be set, if only to an empty TextStyle, and
        // resolve() would then no longer fill in its default label.
        if (x.labelStyle || y.labelStyle)
            s.labelStyle =
                TextStyle::lerp(x.labelStyle.value_or(TextStyle()), y.labelStyle.value_or(TextStyle()), t);
        s.showCopyButton = ip::step(x.showCopyButton, y.showCopyButton, t);
        s.copyLabel = ip::step(x.copyLabel, y.copyLabel, t);
        s.copiedLabel = ip::step(x.copiedLabel, y.copiedLabel, t);
        s.highlightOpenFence = ip::step(x.highlightOpenFence, y.highlightOpenFence, t);
        return s;
    });
}

// The two colours fade, while the underline flag has no middle value and goes through step().
std::optional<LinkStyle> LinkStyle::lerp(const std::optional<LinkStyle>& a, const std::optional<LinkStyle>& b,
                                         double t) {
    return ip::entry(a, b, t, [](const LinkStyle& x, const LinkStyle& y, double t) {
        LinkStyle s;
        s.color = ip::color(x.color, y.color, t);
        s.hoverColor = ip::color(x.hoverColor, y.hoverColor, t);
        s.underline = ip::step(x.underline, y.underline, t);
        return s;
    });
}

// Combines the records field by field: a link style that sets only the colour still gets the hover
// colour and underline of `other`.
LinkStyle LinkStyle::merge(const std::optional<LinkStyle>& other) const {
    if (!other) return *this;
    LinkStyle s = *other;
    if (color) s.color = color;
    if (hoverColor) s.hoverColor = hoverColor;
    if (underline) s.underline = underline;
    return s;
}

// Completes the style for drawing; a table that sets nothing gets a border of width 1 in the
// onSurface colour and scrolls when it overflows.
TableStyle TableStyle::resolve(const RenderConfig& look) const {
    TableStyle s = *this;
    fill(s.borderColor, look.onSurface);
    fill(s.borderWidth, 1.0);
    fill(s.cellPadding, Insets::symmetric(8, 4));
    fill(s.headerBackground, orFallback(look.surfaceContainerHighest, look.surface));
    fill(s.overflow, TableOverflow::scroll);
    return s;
}

TableStyle TableStyle::lerp(const TableStyle& a, const TableStyle& b, double t) {
    TableStyle s;
    s.borderColor = ip::color(a.borderColor, b.borderColor, t);
    s.borderWidth = ip::number(a.borderWidth, b.borderWidth, t);
    s.cellPadding = ip::insets(a.cellPadding, b.cellPadding, t);
    s.headerBackground = ip::color(a.headerBackground, b.headerBackground, t);
    s.overflow = ip::step(a.overflow, b.overflow, t);
    return s;
}

BlockQuoteStyle BlockQuoteStyle::resolve(const RenderConfig& look) const {
    BlockQuoteStyle s = *this;
    fill(s.barWidth, 3.0);
    fill(s.barColor, orFallback(look.onSurfaceVariant, look.onSurface));
    // Only the left inset is set, which is the gap between the bar and the quoted text.
    fill(s.contentPadding, Insets{8, 0, 0, 0});
    fill(s.outerPadding, Insets::symmetric(0, 2));
    return s;
}

BlockQuoteStyle BlockQuoteStyle::lerp(const BlockQuoteStyle& a, const BlockQuoteStyle& b, double t) {
    BlockQuoteStyle s;
    s.barWidth = ip::number(a.barWidth, b.barWidth, t);
    s.barColor = ip::color(a.barColor, b.barColor, t);
    s.contentPadding = ip::insets(a.contentPadding, b.contentPadding, t);
    s.outerPadding = ip::insets(a.outerPadding, b.outerPadding, t);
    return s;
}

// Completes the style for one kind of alert. The type and the light or dark mode choose the
// accent, icon and title, but each of these is used only where the caller left the field unset.
AlertStyle AlertStyle::resolve(MarkdownAlertType type, const RenderConfig& look) const {
    AlertStyle s = *this;
    const bool dark = look.dark;
    // These starting values remain if the type matches no case: a fully transparent accent, icon 0
    // and an empty title.
    QRgb accent = 0;
    char32_t icon = 0;
    QString title;
    // Code points of the Material icon font: info, lightbulb, feedback, warning, report.
    switch (type) {
        case MarkdownAlertType::note:
            accent = dark ? 0xFF4493F8u : 0xFF0969DAu, icon = 0xe88e, title = QStringLiteral("Note");
            break;
        case MarkdownAlertType::tip:
            accent = dark ? 0xFF3FB950u : 0xFF1A7F37u, icon = 0xe0f0, title = QStringLiteral("Tip");
            break;
        case MarkdownAlertType::important:
            accent = dark ? 0xFFAB7DF8u : 0xFF8250DFu, icon = 0xe87f, title = QStringLiteral("Important");
            break;
        case MarkdownAlertType::warning:
            accent = dark ? 0xFFD29922u : 0xFF9A6700u, icon = 0xe002, title = QStringLiteral("Warning");
            break;
        case MarkdownAlertType::caution:
            accent = dark ? 0xFFF85149u : 0xFFCF222Eu, icon = 0xe160, title = QStringLiteral("Caution");
            break;
    }
    // The accent has to be settled before the next line, which reads it to tint the background. A
    // caller who sets only an accent thus gets a matching background as well. fromRgba keeps the
    // alpha byte of the 0xAARRGGBB value.
    fill(s.accentColor, QColor::fromRgba(accent));
    fill(s.backgroundColor, paint::withAlpha(*s.accentColor, dark ? 0.12 : 0.08));
    fill(s.icon, icon);
    fill(s.showIcon, true);
    fill(s.title, title);
    fill(s.titleGap, 4.0);
    fill(s.barWidth, 3.0);
    fill(s.radius, 6.0);
    fill(s.padding, Insets{12, 8, 12, 8});
    fill(s.outerPadding, Insets::symmetric(0, 4));
    return s;
}

// Sides are blended as given, without resolving them. If both set only an accent, the background
// stays unset, and a later resolve() tints it from the blended accent.
AlertStyle AlertStyle::lerp(const AlertStyle& a, const AlertStyle& b, double t) {
    AlertStyle s;
    s.accentColor = ip::color(a.accentColor, b.accentColor, t);
    s.backgroundColor = ip::color(a.backgroundColor, b.backgroundColor, t);
    s.icon = ip::step(a.icon, b.icon, t);
    s.showIcon = ip::step(a.showIcon, b.showIcon, t);
    s.title = ip::step(a.title, b.title, t);
    s.titleGap = ip::number(a.titleGap, b.titleGap, t);
    s.barWidth = ip::number(a.barWidth, b.barWidth, t);
    s.radius = ip::extent(a.radius, b.radius, t);
    s.padding = ip::insets(a.padding, b.padding, t);
    s.outerPadding = ip::insets(a.outerPadding, b.outerPadding, t);
    return s;
}

// Builds a tag style from the theme alone: only the background depends on it, and the other fields
// keep their initial values.
SourceTagStyle SourceTagStyle::resolve(const RenderConfig& look) {
    SourceTagStyle s;
    s.backgroundColor = orFallback(look.onInverseSurface, look.surface);
    return s;
}

// Uses this style on top of the theme's. The background is a plain QColor rather than an optional,
// so an invalid colour is what marks it as unset; the other fields are kept as they are.
SourceTagStyle SourceTagStyle::over(const RenderConfig& look) const {
    SourceTagStyle s = *this;
    if (!s.backgroundColor.isValid()) s.backgroundColor = resolve(look).backgroundColor;
    return s;
}

SourceTagStyle SourceTagStyle::lerp(const SourceTagStyle& a, const SourceTagStyle& b, double t) {
    SourceTagStyle s;
    s.backgroundColor = ip::color(a.backgroundColor, b.backgroundColor, t);
    s.size = ip::number(a.size, b.size, t);
    s.shape = ip::step(a.shape, b.shape, t);
    s.padding = ip::insets(a.padding, b.padding, t);
    return s;
}

// Needs no RenderConfig, as neither default depends on the theme. Checkboxes are not interactive
// unless the caller asks for it.
CheckboxStyle CheckboxStyle::resolve() const {
    CheckboxStyle s = *this;
    fill(s.markerPadding, 5.0);
    fill(s.interactive, false);
    return s;
}

CheckboxStyle CheckboxStyle::lerp(const CheckboxStyle& a, const CheckboxStyle& b, double t) {
    // The values are matched to the fields by position, so this line has to follow the order in
    // which the struct declares them.
    return {ip::number(a.markerPadding, b.markerPadding, t), ip::step(a.interactive, b.interactive, t)};
}

ListStyle ListStyle::resolve() const {
    ListStyle s = *this;
    fill(s.bulletShape, BulletShape::circle);
    return s;
}

ListStyle ListStyle::lerp(const ListStyle& a, const ListStyle& b, double t) {
    return {ip::step(a.bulletShape, b.bulletShape, t)};
}

// Fills the gaps of this sheet from `other`. Apart from link and codeBlock, an entry is taken
// whole: a table style here that sets only its border width hides all of other.table, cell padding
// included.
GptMarkdownStyleSheet GptMarkdownStyleSheet::merge(const GptMarkdownStyleSheet& other) const {
    GptMarkdownStyleSheet s = *this;
    if (!s.sourceTag) s.sourceTag = other.sourceTag;
    if (!s.table) s.table = other.table;
    if (!s.checkbox) s.checkbox = other.checkbox;
    if (!s.list) s.list = other.list;
    if (!s.math) s.math = other.math;
    if (!s.rule) s.rule = other.rule;
    if (!s.image) s.image = other.image;
    if (!s.heading) s.heading = other.heading;
    if (!s.blockQuote) s.blockQuote = other.blockQuote;
    if (!s.alert) s.alert = other.alert;
    // Links and code blocks are combined within the entry, so a partly set one still receives the
    // remaining fields of `other`. With no entry here, the other sheet's is used unchanged.
    s.link = link ? std::optional(link->merge(other.link)) : other.link;
    s.codeBlock = codeBlock ? std::optional(codeBlock->merge(other.codeBlock)) : other.codeBlock;
    if (!s.inlineCode) s.inlineCode = other.inlineCode;
    return s;
}

GptMarkdownStyleSheet GptMarkdownStyleSheet::lerp(const GptMarkdownStyleSheet& a,
                                                  const GptMarkdownStyleSheet& b, double t) {
    GptMarkdownStyleSheet s;
    s.link = LinkStyle::lerp(a.link, b.link, t);
    s.codeBlock = CodeBlockStyle::lerp(a.codeBlock, b.codeBlock, t);
    s.inlineCode = InlineCodeStyle::lerp(a.inlineCode, b.inlineCode, t);
    // The lerps passed here and below take two plain styles, so entry() stands between them and
    // the optional entries. The three calls above take optionals directly.
    s.sourceTag = ip::entry(a.sourceTag, b.sourceTag, t, &SourceTagStyle::lerp);
    s.table = ip::entry(a.table, b.table, t, &TableStyle::lerp);
    s.checkbox = ip::entry(a.checkbox, b.checkbox, t, &CheckboxStyle::lerp);
    s.list = ip::entry(a.list, b.list, t, &ListStyle::lerp);
    s.math = ip::entry(a.math, b.math, t, &LatexStyle::lerp);
    s.rule = ip::entry(a.rule, b.rule, t, &HrStyle::lerp);
    s.image = ip::entry(a.image, b.image, t, &ImageStyle::lerp);
    s.heading = ip::entry(a.heading, b.heading, t, &HeadingStyle::lerp);
    s.blockQuote = ip::entry(a.blockQuote, b.blockQuote, t, &BlockQuoteStyle::lerp);
    s.alert = ip::entry(a.alert, b.alert, t, &AlertStyle::lerp);
    return s;
}

GptMarkdownThemeData GptMarkdownThemeData::lerp(const std::optional<GptMarkdownThemeData>& other,
                                                double t) const {
    // With no theme to blend towards, this one is returned unchanged at every t.
    if (!other) return *this;
    const GptMarkdownThemeData& b = *other;
    GptMarkdownThemeData d;
    for (int i = 0; i < 6; ++i) d.heading[i] = TextStyle::lerp(heading[i], b.heading[i], t);
    d.hrThickness = ip::number(hrThickness, b.hrThickness, t);
    d.hrColor = ip::color(hrColor, b.hrColor, t);
    d.hrPadding = ip::insets(hrPadding, b.hrPadding, t);
    d.linkColor = ip::color(linkColor, b.linkColor, t);
    d.linkHoverColor = ip::color(linkHoverColor, b.linkHoverColor, t);
    d.defaultStyleSheet = GptMarkdownStyleSheet::lerp(defaultStyleSheet, b.defaultStyleSheet, t);
    // The blend can come back empty, and is then replaced by a style with no field set.
    d.inlineCodeStyle =
        InlineCodeStyle::lerp(inlineCodeStyle, b.inlineCodeStyle, t).value_or(InlineCodeStyle());
    d.dark = ip::step(dark, b.dark, t);
    return d;
}

// Derives a theme from the renderer's look. Rule thickness and padding, link colours and the
// default style sheet are not touched and keep their initial values. look.headings must hold at
// least six roles.
GptMarkdownThemeData GptMarkdownThemeData::fromTheme(const RenderConfig& look) {
    GptMarkdownThemeData d;
    for (int i = 0; i < 6; ++i) {
        const RenderTextRole& role = look.headings[std::size_t(i)];
        d.heading[i].fontSize = role.size;
        // An invalid role colour leaves the heading's colour unset, so merging this heading style
        // over a base style keeps the base's text colour.
        if (role.color.isValid()) d.heading[i].color = role.color;
        // i counts from 0: the first three heading levels get weight 400, the last three 500.
        d.heading[i].weight = i < 3 ? 400 : 500;
    }
    d.hrColor = orFallback(look.outline, look.onBackground);
    // Resolved at once against this look, so its colours are concrete and two themes blend between
    // real colours instead of fading from unset ones.
    d.inlineCodeStyle = InlineCodeStyle().resolve(look);
    d.dark = look.dark;
    return d;
}

}  // namespace tovik::markdown
