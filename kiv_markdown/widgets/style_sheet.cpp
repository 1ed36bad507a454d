#include "kiv_markdown/widgets/style_sheet.h"
#include "platform/paint/color_alpha.h"

namespace tovik::markdown {

namespace {

template <typename T>
void over(std::optional<T>& field, const std::optional<T>& other) {
    if (other) field = other;
}

template <typename T>
void fill(std::optional<T>& field, const T& value) {
    if (!field) field = value;
}

}  // namespace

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

QTextCharFormat TextStyle::toFormat(const QString& baseFamily) const {
    QTextCharFormat f;
    f.setFontFamilies({family.value_or(baseFamily)});
    f.setFontPointSize(fontSize.value_or(14));
    // Sizes are logical pixels as everywhere in the renderer.
    QFont font(family.value_or(baseFamily));
    font.setPixelSize(std::max(1, int(std::lround(fontSize.value_or(14)))));
    font.setWeight(QFont::Weight(weight.value_or(400)));
    font.setItalic(italic.value_or(false));
    font.setUnderline(underline.value_or(false));
    font.setStrikeOut(strike.value_or(false));
    if (letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    f.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (color) f.setForeground(*color);
    if (decorationColor) f.setUnderlineColor(*decorationColor);
    if (background) f.setBackground(*background);
    return f;
}

InlineCodeStyle InlineCodeStyle::resolve(const RenderConfig& look) const {
    InlineCodeStyle s = *this;
    const bool dark = look.dark;
    const QColor on = look.onSurface;
    if (!s.fontFamily) {
        s.fontFamily = QStringLiteral("JetBrains Mono");
        fill(s.fontPackage, QStringLiteral("kiv_markdown"));
    }
    fill(s.fontSizeFactor, 0.94);
    fill(s.textColor, on);
    fill(s.backgroundColor, paint::withAlpha(on, dark ? 0.14 : 0.10));
    fill(s.borderColor, paint::withAlpha(on, dark ? 0.34 : 0.28));
    fill(s.borderWidth, 1.0);
    fill(s.radius, 4.0);
    fill(s.padding, Insets::symmetric(0, 1));
    return s;
}

TextStyle InlineCodeStyle::applyTo(const TextStyle& style) const {
    TextStyle s = style;
    // The bundled family is registered under its own name; the package only says it is ours.
    if (fontFamily) s.family = *fontFamily;
    if (style.fontSize && fontSizeFactor) s.fontSize = *style.fontSize * *fontSizeFactor;
    if (textColor) s.color = *textColor;
    return s;
}

CodeBlockStyle CodeBlockStyle::resolve(const RenderConfig& look) const {
    CodeBlockStyle s = *this;
    fill(s.backgroundColor, orFallback(look.surfaceContainer, look.surface));
    fill(s.borderColor, paint::withAlpha(orFallback(look.outlineVariant, look.onBackground), 0.65));
    fill(s.borderWidth, 1.0);
    fill(s.radius, 12.0);
    fill(s.codePadding, Insets{16, 10, 16, 16});
    fill(s.headerPadding, Insets{10, 8, 8, 2});
    fill(s.showLanguageLabel, true);
    TextStyle label;
    label.color = orFallback(look.onSurfaceVariant, look.onSurface);
    label.fontSize = 11;
    label.weight = 600;
    label.letterSpacing = 0.35;
    fill(s.labelStyle, label);
    fill(s.showCopyButton, true);
    fill(s.copyLabel, QStringLiteral("Copy code"));
    fill(s.copiedLabel, QStringLiteral("Copied!"));
    fill(s.highlightOpenFence, true);
    return s;
}

CodeBlockStyle CodeBlockStyle::merge(const std::optional<CodeBlockStyle>& other) const {
    if (!other) return *this;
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
    keep(s.labelStyle, labelStyle);
    keep(s.showCopyButton, showCopyButton);
    keep(s.copyLabel, copyLabel);
    keep(s.copiedLabel, copiedLabel);
    keep(s.highlightOpenFence, highlightOpenFence);
    return s;
}

LinkStyle LinkStyle::merge(const std::optional<LinkStyle>& other) const {
    if (!other) return *this;
    LinkStyle s = *other;
    if (color) s.color = color;
    if (hoverColor) s.hoverColor = hoverColor;
    if (underline) s.underline = underline;
    return s;
}

TableStyle TableStyle::resolve(const RenderConfig& look) {
    TableStyle s;
    s.borderColor = look.onSurface;
    s.headerBackground = orFallback(look.surfaceContainerHighest, look.surface);
    return s;
}

BlockQuoteStyle BlockQuoteStyle::resolve(const RenderConfig& look) {
    BlockQuoteStyle s;
    s.barColor = orFallback(look.onSurfaceVariant, look.onSurface);
    return s;
}

AlertStyle AlertStyle::resolve(MarkdownAlertType type, bool dark) {
    AlertStyle s;
    // Code points of the Material icon font: info, lightbulb, feedback, warning, report.
    switch (type) {
        case MarkdownAlertType::note:
            s.accentColor = QColor::fromRgba(dark ? 0xFF4493F8u : 0xFF0969DAu);
            s.icon = 0xe88e;
            s.title = QStringLiteral("Note");
            break;
        case MarkdownAlertType::tip:
            s.accentColor = QColor::fromRgba(dark ? 0xFF3FB950u : 0xFF1A7F37u);
            s.icon = 0xe0f0;
            s.title = QStringLiteral("Tip");
            break;
        case MarkdownAlertType::important:
            s.accentColor = QColor::fromRgba(dark ? 0xFFAB7DF8u : 0xFF8250DFu);
            s.icon = 0xe87f;
            s.title = QStringLiteral("Important");
            break;
        case MarkdownAlertType::warning:
            s.accentColor = QColor::fromRgba(dark ? 0xFFD29922u : 0xFF9A6700u);
            s.icon = 0xe002;
            s.title = QStringLiteral("Warning");
            break;
        case MarkdownAlertType::caution:
            s.accentColor = QColor::fromRgba(dark ? 0xFFF85149u : 0xFFCF222Eu);
            s.icon = 0xe160;
            s.title = QStringLiteral("Caution");
            break;
    }
    s.backgroundColor = paint::withAlpha(s.accentColor, dark ? 0.12 : 0.08);
    return s;
}

SourceTagStyle SourceTagStyle::resolve(const RenderConfig& look) {
    SourceTagStyle s;
    s.backgroundColor = orFallback(look.onInverseSurface, look.surface);
    return s;
}

SourceTagStyle SourceTagStyle::over(const RenderConfig& look) const {
    SourceTagStyle s = *this;
    if (!s.backgroundColor.isValid()) s.backgroundColor = resolve(look).backgroundColor;
    return s;
}

CheckboxStyle CheckboxStyle::resolve() const {
    CheckboxStyle s = *this;
    if (!s.markerPadding) s.markerPadding = 5.0;
    return s;
}

GptMarkdownStyleSheet GptMarkdownStyleSheet::merge(const GptMarkdownStyleSheet& other) const {
    GptMarkdownStyleSheet s = *this;
    if (!s.sourceTag) s.sourceTag = other.sourceTag;
    if (!s.tableOverflow) s.tableOverflow = other.tableOverflow;
    if (!s.checkbox) s.checkbox = other.checkbox;
    s.link = link ? std::optional(link->merge(other.link)) : other.link;
    s.codeBlock = codeBlock ? std::optional(codeBlock->merge(other.codeBlock)) : other.codeBlock;
    if (!s.inlineCode) s.inlineCode = other.inlineCode;
    return s;
}

GptMarkdownThemeData GptMarkdownThemeData::fromTheme(const RenderConfig& look) {
    GptMarkdownThemeData d;
    for (int i = 0; i < 6; ++i) {
        const RenderTextRole& role = look.headings[std::size_t(i)];
        d.heading[i].fontSize = role.size;
        if (role.color.isValid()) d.heading[i].color = role.color;
        d.heading[i].weight = i < 3 ? 400 : 500;
    }
    d.hrColor = orFallback(look.outline, look.onBackground);
    d.inlineCodeStyle = InlineCodeStyle().resolve(look);
    d.dark = look.dark;
    return d;
}

}  // namespace tovik::markdown
