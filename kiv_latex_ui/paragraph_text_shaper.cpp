/*
 * Builds single-line text runs with QTextLayout and measures them in em for the formula layout.
 * shape() lays a run out at 100 px, divides its metrics by 100 and caches them, so that one
 * measurement can be scaled to the size wanted. buildParagraph() makes the run itself at a given
 * size and colour. Both take their font from fontFor(), which keeps measured and built text in the
 * same face.
 */
#include "kiv_latex_ui/paragraph_text_shaper.h"

#include <QtGui/QFont>
#include <QtGui/QTextLayout>

#include "kiv_latex_ui/text_direction.h"

namespace tovik::latex_ui {

using latex::layout::ShapedText;
using latex::layout::TextFamily;
using latex::layout::TextFont;

namespace {
constexpr double kReferenceSize = 100;
}

ParagraphTextShaper::ParagraphTextShaper(MathTextFonts fonts) : _fonts(std::move(fonts)) {
    registerMathTextFonts();
}

// Small caps win over the family: a sans font with smallCaps set still takes romanCaps.
QFont ParagraphTextShaper::fontFor(const TextFont& font, double fontSize) const {
    QString family = _fonts.roman;
    if (font.smallCaps)
        family = _fonts.romanCaps;
    else if (font.family == TextFamily::sans)
        family = _fonts.sans;
    else if (font.family == TextFamily::mono)
        family = _fonts.mono;
    QFont f;
    f.setFamilies(QStringList{family} + _fonts.fallback);
    f.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic);
    // Qt takes pixel sizes as whole numbers above zero, so 14.4 becomes 14 and 0.3 becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(fontSize))));
    f.setKerning(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

std::shared_ptr<QTextLayout> ParagraphTextShaper::buildParagraph(
    const QString& text, const TextFont& font, std::optional<QColor> color, double fontSize,
    std::optional<Qt::LayoutDirection> direction) const {
    ++_built;
    auto layout = std::make_shared<QTextLayout>(text, fontFor(font, fontSize));
    QTextOption option;
    option.setTextDirection(direction.value_or(firstStrongDirection(text)));
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    if (color) {
        QTextLayout::FormatRange r;
        r.start = 0;
        r.length = int(text.size());
        r.format.setForeground(*color);
        layout->setFormats({r});
    }
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(1e6);
        // Laid out again at its own width so that the line is exactly as wide as its text.
        line.setLineWidth(line.naturalTextWidth() + 0.01);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

ShapedText ParagraphTextShaper::shape(const QString& text, const TextFont& font) {
    // The fonts are fixed at construction and the direction is derived from the text, so text and
    // font suffice as the key.
    const Key key{text, font};
    if (auto it = _cache.constFind(key); it != _cache.constEnd()) return *it;
    const auto p = buildParagraph(text, font, std::nullopt, kReferenceSize);
    ShapedText s;
    s.fromParagraph = true;
    if (p->lineCount() > 0) {
        const QTextLine line = p->lineAt(0);
        // A run 250 px wide at the reference size is stored as 2.5 em.
        s.width = line.naturalTextWidth() / kReferenceSize;
        s.ascent = line.ascent() / kReferenceSize;
        s.descent = line.descent() / kReferenceSize;
    } else {
        const QFontMetricsF m(p->font());
        s.ascent = m.ascent() / kReferenceSize;
        s.descent = m.descent() / kReferenceSize;
    }
    s.baseline = s.ascent;
    _cache.insert(key, s);
    return s;
}

}  // namespace tovik::latex_ui
