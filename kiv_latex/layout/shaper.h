#pragma once
// Text inside formulas is measured by a shaper that the caller supplies (the math widget's
// paragraph shaper); the engine only passes the text font record on.
#include <QHashFunctions>
#include <QString>

namespace tovik::latex::layout {

enum class TextFamily : quint8 { roman, sans, mono };
QString textFamilyName(TextFamily f);  // "TextFamily.roman"

struct TextFont {
    TextFamily family = TextFamily::roman;
    bool bold = false, italic = false, smallCaps = false, slanted = false;

    // "roman+bold+italic", "mono".
    QString toString() const;
    friend bool operator==(const TextFont& a, const TextFont& b) {
        return a.family == b.family && a.bold == b.bold && a.italic == b.italic &&
               a.smallCaps == b.smallCaps && a.slanted == b.slanted;
    }
    friend bool operator!=(const TextFont& a, const TextFont& b) { return !(a == b); }
};
inline size_t qHash(const TextFont& f, size_t seed = 0) {
    return qHashMulti(seed, int(f.family), f.bold, f.italic, f.smallCaps, f.slanted);
}

// One shaped run in em of the size it is drawn at. The last two fields are the shaper's own.
struct ShapedText {
    double width = 0, ascent = 0, descent = 0;
    double baseline = 0;
    bool fromParagraph = false;
};

// Measures a run of text set on one line at 1 em.
class TextShaper {
  public:
    virtual ~TextShaper() = default;
    virtual ShapedText shape(const QString& text, const TextFont& font) = 0;
};

// The first strong direction of the text is right to left.
bool isRtlText(QStringView text);

}  // namespace tovik::latex::layout
