#pragma once
// The OpenType MATH table: constants, italics corrections, top accent attachments, math kerns and
// glyph constructions, in font design units.
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "kiv_latex/otf/font_reader.h"

namespace tovik::otf {

class ItemVariationStore;

// The 56 constants in MathConstants record order.
enum class MathConstant : int {
    scriptPercentScaleDown,
    scriptScriptPercentScaleDown,
    delimitedSubFormulaMinHeight,
    displayOperatorMinHeight,
    mathLeading,
    axisHeight,
    accentBaseHeight,
    flattenedAccentBaseHeight,
    subscriptShiftDown,
    subscriptTopMax,
    subscriptBaselineDropMin,
    superscriptShiftUp,
    superscriptShiftUpCramped,
    superscriptBottomMin,
    superscriptBaselineDropMax,
    subSuperscriptGapMin,
    superscriptBottomMaxWithSubscript,
    spaceAfterScript,
    upperLimitGapMin,
    upperLimitBaselineRiseMin,
    lowerLimitGapMin,
    lowerLimitBaselineDropMin,
    stackTopShiftUp,
    stackTopDisplayStyleShiftUp,
    stackBottomShiftDown,
    stackBottomDisplayStyleShiftDown,
    stackGapMin,
    stackDisplayStyleGapMin,
    stretchStackTopShiftUp,
    stretchStackBottomShiftDown,
    stretchStackGapAboveMin,
    stretchStackGapBelowMin,
    fractionNumeratorShiftUp,
    fractionNumeratorDisplayStyleShiftUp,
    fractionDenominatorShiftDown,
    fractionDenominatorDisplayStyleShiftDown,
    fractionNumeratorGapMin,
    fractionNumDisplayStyleGapMin,
    fractionRuleThickness,
    fractionDenominatorGapMin,
    fractionDenomDisplayStyleGapMin,
    skewedFractionHorizontalGap,
    skewedFractionVerticalGap,
    overbarVerticalGap,
    overbarRuleThickness,
    overbarExtraAscender,
    underbarVerticalGap,
    underbarRuleThickness,
    underbarExtraDescender,
    radicalVerticalGap,
    radicalDisplayStyleVerticalGap,
    radicalRuleThickness,
    radicalExtraAscender,
    radicalKernBeforeDegree,
    radicalKernAfterDegree,
    radicalDegreeBottomRaisePercent,
};
inline constexpr int kMathConstantCount = 56;

// An argument outside what an operation accepts (an unknown constant name).
class ArgumentError : public std::invalid_argument {
  public:
    ArgumentError(QString argument, QString message, QString value);
    const QString& argument() const { return _argument; }
    const QString& message() const { return _message; }
    const QString& value() const { return _value; }

  private:
    QString _argument, _message, _value;
};

class MathConstants {
  public:
    int operator[](MathConstant c) const { return _values[size_t(c)]; }
    // By name; an unknown name throws ArgumentError("name", "no such constant", name).
    int operator[](QStringView name) const;
    static std::optional<MathConstant> fromName(QStringView name);
    static QString nameOf(MathConstant c);

  private:
    friend class MathTable;
    std::array<int, kMathConstantCount> _values{};
};

enum class MathKernCorner : int { topRight = 0, topLeft = 1, bottomRight = 2, bottomLeft = 3 };

struct MathKern {
    std::vector<int> heights;  // n correction heights
    std::vector<int> kerns;    // n + 1 kern values
    // The kern of the first segment whose height exceeds h; the last kern above all heights.
    int at(double height) const;
};

struct MathKernInfo {
    std::array<std::optional<MathKern>, 4> corners;  // MathKernCorner order
    const MathKern* corner(MathKernCorner c) const {
        const auto& k = corners[size_t(c)];
        return k ? &*k : nullptr;
    }
};

struct GlyphVariant {
    int glyph = 0;
    int advance = 0;
};

struct GlyphPart {
    int glyph = 0;
    int startConnector = 0, endConnector = 0, fullAdvance = 0;
    bool extender = false;
};

struct GlyphConstruction {
    std::vector<GlyphVariant> variants;
    std::vector<GlyphPart> parts;  // empty without an assembly
    int italicsCorrection = 0;
};

class MathTable {
  public:
    // Reads the header and the constants; every per-glyph subtable is read on first use.
    static std::shared_ptr<MathTable> parse(const FontReader& reader, qint64 offset,
                                            std::shared_ptr<ItemVariationStore> gdefStore);
    ~MathTable();

    const MathConstants& constants() const { return _constants; }
    std::optional<int> italicsCorrection(int glyph);
    std::optional<int> topAccentAttachment(int glyph);
    // Null when the glyph has no kern info record.
    const MathKernInfo* kernInfo(int glyph);
    int minConnectorOverlap();
    // Null when the glyph has no construction in that direction.
    const GlyphConstruction* verticalConstruction(int glyph);
    const GlyphConstruction* horizontalConstruction(int glyph);

  private:
    MathTable() = default;
    int valueRecord(qint64 record, qint64 parent) const;
    std::unordered_map<int, int> readGlyphValues(int keyOffset) const;
    std::unordered_map<int, qint64> readConstructionOffsets(bool vertical) const;
    const GlyphConstruction* construction(bool vertical, int glyph);

    FontReader _reader;
    std::shared_ptr<ItemVariationStore> _gdefStore;
    MathConstants _constants;
    std::optional<qint64> _glyphInfo, _variants;
    std::optional<std::unordered_map<int, int>> _italics, _topAccents;
    std::optional<std::unordered_map<int, qint64>> _kernOffsets;
    qint64 _kernInfoBase = 0;
    std::unordered_map<int, MathKernInfo> _kernInfos;
    std::optional<int> _minConnectorOverlap;
    std::optional<std::unordered_map<int, qint64>> _vertical, _horizontal;
    std::unordered_map<int, GlyphConstruction> _verticalConstructions, _horizontalConstructions;
};

// The glyph ids of the Coverage table at offset, indexed by coverage index (-1 for gaps of format 2).
std::vector<int> readCoverage(const FontReader& reader, qint64 offset);

}  // namespace tovik::otf
