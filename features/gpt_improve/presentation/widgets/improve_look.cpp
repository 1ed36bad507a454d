/*
 * Turns a tool into its glyph and its set of texts, builds the small styled widgets, and picks
 * which file or address to show. Nothing here keeps state: a call works from its arguments alone,
 * and style sheets are filled with the colours of that moment. Widgets come back without a parent,
 * so the caller must hand them to a layout or parent that will delete them. Both lookups by tool
 * follow ImproveToolType, so a new tool needs an entry in each.
 */
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include "core/theme/theme_scope.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace tovik::gpt_improve {

char32_t glyphOf(ImproveToolType t) {
    // By ImproveToolType's order.
    static constexpr char32_t kGlyphs[] = {glyph::contentCut, glyph::hd, glyph::blurOn, glyph::brush,
                                           glyph::sparkle};
    // There is no range check: the value must be 0 to 4, and reordering the enum means reordering
    // the array with it.
    return kGlyphs[int(t)];
}

// The braces fill ToolTexts by position: accent, tag, card, dockTitle, dockText, upload,
// uploadSub, processing, busy. All but the first are QStrings, so the compiler accepts two swapped
// texts, and a dropped one shifts those after it by a field.
ToolTexts textsOf(ImproveToolType t) {
    switch (t) {
        case ImproveToolType::removeBackground:
            // QColor(QRgb) ignores the alpha byte, so a six-digit value gives an opaque colour.
            return {QColor(QRgb(0xF43F5E)),
                    "1-TAP CUTOUT",
                    "Isolate subjects with clean edge detection",
                    "Background Cutout",
                    "Isolate your subject with clean edges or solid backdrop.",
                    "Upload photo to remove background",
                    "Drag & drop to get a clean transparent cutout",
                    "Removing background...",
                    "Removing Background..."};
        case ImproveToolType::improveQuality:
            return {kBlue,
                    "4X ULTRA HD",
                    "Restore faces, textures & super-resolve",
                    "Resolution & Clarity",
                    "AI upscaling and facial detail enhancement.",
                    "Upload photo to upscale & enhance 4x",
                    "Enhance details, sharpen faces & remove noise",
                    "Enhancing image quality...",
                    "Enhancing Quality..."};
        case ImproveToolType::blurBackground:
            return {QColor(QRgb(0x14B8A6)),
                    "STUDIO BOKEH",
                    "DSLR depth of field & optical lens blur",
                    "Portrait Depth & Focus",
                    "Produce authentic depth-of-field blur behind the subject.",
                    "Upload photo to apply studio blur",
                    "Add natural optical bokeh to any portrait or product",
                    "Applying depth blur...",
                    "Applying Blur..."};
        case ImproveToolType::aiEdit:
            return {QColor(QRgb(0x8B5CF6)),
                    "MAGIC INPAINT",
                    "Modify & replace elements using prompt text",
                    "Smart Prompt Editing",
                    "Instruct the AI to retouch or edit specific details.",
                    "Upload base image for AI editing",
                    "Select an image, then describe what to change",
                    "Applying AI prompt edits...",
                    "Applying AI Edits..."};
        case ImproveToolType::createImage:
            return {QColor(QRgb(0xF59E0B)),
                    "TEXT TO IMAGE",
                    "Generate brand new imagery from your prompt",
                    "Text to Image Generation",
                    "Generate photorealistic images from textual descriptions.",
                    "",
                    "",
                    "Generating AI artwork...",
                    "Generating Artwork..."};
    }
    // Reached only by a value outside the enum; the result has an invalid accent and null texts.
    return {};
}

// Qt style sheets read eight hex digits with alpha first, which is what HexArgb writes: kBlue
// becomes "#ff0183ff".
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

QWidget* badge(ImproveToolType tool, bool dark) {
    auto* w = new QLabel;
    // Plain text keeps QLabel from reading markup into the label.
    w->setTextFormat(Qt::PlainText);
    w->setText(labelOf(tool));
    w->setStyleSheet(
        QStringLiteral("QLabel{background:%1;color:%2;border-radius:12px;padding:5px 10px 5px 10px;"
                       "font-weight:600}")
            .arg(dark ? QStringLiteral("rgba(0,0,0,170)") : QStringLiteral("rgba(255,255,255,235)"),
                 dark ? QStringLiteral("white") : QStringLiteral("#1E1F2B")));
    w->setAccessibleName(QStringLiteral("tool-badge"));
    return w;
}

QPushButton* chip(const QString& text, const QWidget* themed) {
    // QPushButton takes a single & as a shortcut mark and hides it; "Cut & paste" is passed as
    // "Cut && paste" to show as written. The replacement works on a copy because `text` is const.
    auto* b = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")));
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    const auto& s = schemeOf(themed);
    QColor light = s.primary;
    light.setAlphaF(0.10);
    // The colours are written into the string once, so a chip built before a theme change keeps
    // its old ones until it is built again.
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:14px;"
                       "padding:6px 14px}QPushButton:checked{background:%4;color:%5;border:1.8px solid %5}")
            .arg(css(s.surface), css(s.onSurface), css(s.outlineVariant), css(light), css(s.primary)));
    return b;
}

// Everything before the first space: "Make the sky" gives "Make", a text without spaces comes back
// whole, and a leading space gives an empty string.
QString firstWord(const QString& s) {
    return s.section(u' ', 0, 0);
}

std::optional<QString> localIfExists(const std::optional<QString>& file) {
    // isFile() follows links and is false for a directory, so a folder's path gives nullopt too.
    if (file && QFileInfo(*file).isFile()) return file;
    return std::nullopt;
}

// An address that is set but empty counts as missing, so the result can still be chosen behind an
// empty original.
std::optional<QString> firstUrl(const GptImproveState& s) {
    if (s.originalImageUrl && !s.originalImageUrl->isEmpty()) return s.originalImageUrl;
    if (s.resultImageUrl && !s.resultImageUrl->isEmpty()) return s.resultImageUrl;
    return std::nullopt;
}

QScrollArea* scrolling(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width. With the horizontal bar off, anything whose minimum
    // width is larger is cut off and cannot be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of `content` and deletes it with itself.
    scroll->setWidget(content);
    return scroll;
}

}  // namespace tovik::gpt_improve
