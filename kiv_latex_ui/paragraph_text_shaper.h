#pragma once
// Measures and builds the text runs of formulas with Qt's text layout in the Latin Modern text
// fonts: the shaper the layout engine measures with, and the runs the painter draws.
#include <QColor>
#include <QHash>
#include <memory>
#include <optional>

#include "kiv_latex/layout/shaper.h"
#include "kiv_latex_ui/math_text_fonts.h"

class QTextLayout;
class QFont;

namespace tovik::latex_ui {

class ParagraphTextShaper : public latex::layout::TextShaper {
  public:
    explicit ParagraphTextShaper(MathTextFonts fonts);

    // Measured once per (text, font) at 100 px, in em.
    latex::layout::ShapedText shape(const QString& text, const latex::layout::TextFont& font) override;
    // One laid-out line, exactly as wide as its text, placed by its direction.
    std::shared_ptr<QTextLayout> buildParagraph(const QString& text, const latex::layout::TextFont& font,
                                                std::optional<QColor> color, double fontSize,
                                                std::optional<Qt::LayoutDirection> direction = {}) const;
    QFont fontFor(const latex::layout::TextFont& font, double fontSize) const;
    const MathTextFonts& fonts() const { return _fonts; }
    int paragraphsBuilt() const { return _built; }

  private:
    struct Key {
        QString text;
        latex::layout::TextFont font;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.text, k.font); }
    MathTextFonts _fonts;
    QHash<Key, latex::layout::ShapedText> _cache;
    mutable int _built = 0;
};

}  // namespace tovik::latex_ui
