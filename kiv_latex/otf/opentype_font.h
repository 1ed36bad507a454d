#pragma once
// A parsed OpenType font (or one of its variation instances): the table directory, character map,
// metrics, names and the entry to the MATH, GSUB, outline and variation readers. Every value is read
// from the tables on first use and then kept; a read that throws keeps nothing and is tried again.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "kiv_latex/otf/font_reader.h"
#include "kiv_latex/otf/glyph_path.h"
#include "kiv_latex/otf/variations.h"

namespace tovik::otf {

class MathTable;
class GsubTable;

struct TableEntry {
    QString tag;
    quint32 offset = 0;
    quint32 length = 0;
};

class OpenTypeFont : public std::enable_shared_from_this<OpenTypeFont> {
  public:
    // Reads the header and the table directory only (also the first font of a "ttcf" collection).
    static std::shared_ptr<OpenTypeFont> parse(QByteArray bytes);
    ~OpenTypeFont();
    OpenTypeFont(const OpenTypeFont&) = delete;
    OpenTypeFont& operator=(const OpenTypeFont&) = delete;

    // The same bytes object for a font and all its instances.
    const QByteArray& bytes() const;
    const FontReader& reader() const;
    // Directory order; a repeated tag keeps its first position and its last offset and length.
    const std::vector<TableEntry>& tables() const;
    std::vector<QString> tableTags() const;
    std::optional<qint64> tableOffset(const QString& tag) const;
    bool hasTable(const QString& tag) const { return tableOffset(tag).has_value(); }
    // Throws "Missing '<tag>' table" when absent.
    qint64 table(const QString& tag) const;

    // 0 when the code point is not mapped.
    int glyphForCodePoint(qint64 codePoint);
    // Insertion order of the character map.
    const std::vector<quint32>& codePoints();

    int unitsPerEm();
    int glyphCount();
    int indexToLocFormat();
    int numberOfHMetrics();
    // Font units; 0 outside the font; varied for an instance.
    int advance(int glyph);
    int hmtxAdvance(int glyph);
    int leftSideBearing(int glyph);
    int xHeight();
    std::optional<QString> familyName();
    std::optional<QString> name(int nameId);

    // Cached per glyph; never null (empty without outline data).
    GlyphPath outline(int glyph);

    // Null when the font has no such table.
    std::shared_ptr<MathTable> math();
    std::shared_ptr<GsubTable> gsub();

    // Variations.
    const std::vector<FontAxis>& axes();
    const std::vector<NamedInstance>& namedInstances();
    const std::vector<double>& coordinates() const;
    // Axis tag -> user value, every axis, in axis order.
    AxisValueList variations();
    // This font's root itself when the values normalise to the default coordinates.
    std::shared_ptr<OpenTypeFont> instance(const AxisValues& values);
    bool isInstance() const;
    // The font an instance was made from, or this font.
    OpenTypeFont& root();

    // The GDEF item variation store at this font's coordinates; null for a parsed font.
    ItemVariationStore* gdefStore();

    class Private;

  private:
    OpenTypeFont();
    GlyphPath loadOutline(int glyph);
    int variedAdvance(int glyph);
    int metricDelta(quint32 tag);

    std::unique_ptr<Private> _d;
};

}  // namespace tovik::otf
