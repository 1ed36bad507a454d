/*
 * Reads the MATH table out of the font bytes. Parsing decodes the constants and notes where the
 * glyph info and variants subtables start; the per-glyph data is decoded when first asked for and
 * then cached. Coverage tables link the parts together: position i in a coverage list names the
 * glyph that owns record i of the subtable. Value records all pass through one function, which
 * adds the variation delta when a GDEF store was supplied. Subtable offsets are relative to the
 * table that contains them, so each reader carries its own base position.
 */
#include "kiv_latex/otf/math_table.h"

#include "kiv_latex/otf/be_types_p.h"
#include "kiv_latex/otf/numeric_p.h"
#include "kiv_latex/otf/ops_budget_p.h"
#include "kiv_latex/otf/variations.h"

namespace tovik::otf {

namespace {

// The order must match MathConstant, because an index here is cast straight to the enum and back.
constexpr const char16_t* kConstantNames[kMathConstantCount] = {
    u"scriptPercentScaleDown",
    u"scriptScriptPercentScaleDown",
    u"delimitedSubFormulaMinHeight",
    u"displayOperatorMinHeight",
    u"mathLeading",
    u"axisHeight",
    u"accentBaseHeight",
    u"flattenedAccentBaseHeight",
    u"subscriptShiftDown",
    u"subscriptTopMax",
    u"subscriptBaselineDropMin",
    u"superscriptShiftUp",
    u"superscriptShiftUpCramped",
    u"superscriptBottomMin",
    u"superscriptBaselineDropMax",
    u"subSuperscriptGapMin",
    u"superscriptBottomMaxWithSubscript",
    u"spaceAfterScript",
    u"upperLimitGapMin",
    u"upperLimitBaselineRiseMin",
    u"lowerLimitGapMin",
    u"lowerLimitBaselineDropMin",
    u"stackTopShiftUp",
    u"stackTopDisplayStyleShiftUp",
    u"stackBottomShiftDown",
    u"stackBottomDisplayStyleShiftDown",
    u"stackGapMin",
    u"stackDisplayStyleGapMin",
    u"stretchStackTopShiftUp",
    u"stretchStackBottomShiftDown",
    u"stretchStackGapAboveMin",
    u"stretchStackGapBelowMin",
    u"fractionNumeratorShiftUp",
    u"fractionNumeratorDisplayStyleShiftUp",
    u"fractionDenominatorShiftDown",
    u"fractionDenominatorDisplayStyleShiftDown",
    u"fractionNumeratorGapMin",
    u"fractionNumDisplayStyleGapMin",
    u"fractionRuleThickness",
    u"fractionDenominatorGapMin",
    u"fractionDenomDisplayStyleGapMin",
    u"skewedFractionHorizontalGap",
    u"skewedFractionVerticalGap",
    u"overbarVerticalGap",
    u"overbarRuleThickness",
    u"overbarExtraAscender",
    u"underbarVerticalGap",
    u"underbarRuleThickness",
    u"underbarExtraDescender",
    u"radicalVerticalGap",
    u"radicalDisplayStyleVerticalGap",
    u"radicalRuleThickness",
    u"radicalExtraAscender",
    u"radicalKernBeforeDegree",
    u"radicalKernAfterDegree",
    u"radicalDegreeBottomRaisePercent",
};

}  // namespace

// The base class is initialized first, so the text for what() is built while message and value
// still hold their contents; only afterwards are they moved into the members.
ArgumentError::ArgumentError(QString argument, QString message, QString value)
    : std::invalid_argument((message + QStringLiteral(": ") + value).toStdString()),
      _argument(std::move(argument)),
      _message(std::move(message)),
      _value(std::move(value)) {}

// The map from name to index is built on the first call and shared by later ones. Names must match
// exactly, including case.
std::optional<MathConstant> MathConstants::fromName(QStringView name) {
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> map;
        for (int i = 0; i < kMathConstantCount; ++i) map.insert(QString::fromUtf16(kConstantNames[i]), i);
        return map;
    }();
    auto it = byName.constFind(name.toString());
    if (it == byName.constEnd()) return std::nullopt;
    return MathConstant(*it);
}

QString MathConstants::nameOf(MathConstant c) {
    return QString::fromUtf16(kConstantNames[size_t(c)]);
}

int MathConstants::operator[](QStringView name) const {
    const auto c = fromName(name);
    if (!c) throw ArgumentError(QStringLiteral("name"), QStringLiteral("no such constant"), name.toString());
    return (*this)[*c];
}

// The comparison is strict, so a height equal to a boundary belongs to the segment above it. With
// heights 100 and 300, a height of 99 takes kern 0, 100 takes kern 1 and 300 takes kern 2. The
// heights are expected in ascending order, and kerns must not be empty; kernInfo reads one more
// kern than heights, so it holds at least one.
int MathKern::at(double height) const {
    for (size_t i = 0; i < heights.size(); ++i)
        if (height < heights[i]) return kerns[i];
    return kerns.back();
}

MathTable::~MathTable() = default;

std::shared_ptr<MathTable> MathTable::parse(const FontReader& reader, qint64 offset,
                                            std::shared_ptr<ItemVariationStore> gdefStore) {
    std::shared_ptr<MathTable> table(new MathTable);
    // The reader and the store must be in place before the constants are read, since valueRecord
    // uses both.
    table->_reader = reader;
    table->_gdefStore = std::move(gdefStore);
    const MathHeader& header = reader.view<MathHeader>(offset);
    // A zero offset means the subtable is absent; the optional then stays empty and the lookups
    // that depend on it find nothing.
    if (header.mathGlyphInfoOffset != 0) table->_glyphInfo = offset + header.mathGlyphInfoOffset;
    if (header.mathVariantsOffset != 0) table->_variants = offset + header.mathVariantsOffset;
    const qint64 c = offset + header.mathConstantsOffset;
    const MathConstantsTable& constants = reader.view<MathConstantsTable>(c);
    auto& values = table->_constants._values;
    values[0] = constants.scriptPercentScaleDown;
    values[1] = constants.scriptScriptPercentScaleDown;
    values[2] = int(constants.delimitedSubFormulaMinHeight);
    values[3] = int(constants.displayOperatorMinHeight);
    // Four 2-byte fields come first, then 51 value records of 4 bytes, then the last percentage.
    // axisHeight has index 5, so k is 1 and its record lies at c + 12. Device offsets in these
    // records count from c.
    for (int k = 0; k < 51; ++k) values[size_t(4 + k)] = table->valueRecord(c + 8 + 4 * k, c);
    values[55] = constants.radicalDegreeBottomRaisePercent;
    return table;
}

// Returns the stored value plus the variation delta. parent is the start of the table that
// contains the record, because the device offset counts from there and not from the record.
int MathTable::valueRecord(qint64 record, qint64 parent) const {
    const MathValueRecord& r = _reader.view<MathValueRecord>(record);
    const int value = r.value;
    if (!_gdefStore || r.deviceOffset == 0) return value;
    const qint64 d = parent + r.deviceOffset;
    // Format 0x8000 marks a variation index; other device formats hold adjustments for particular
    // pixel sizes and are ignored.
    if (_reader.u16(d + 4) != 0x8000) return value;
    // The outer index goes into the high half and the inner into the low half: 1 and 3 give
    // 0x10003. The delta is rounded before it is added, so 250 with a delta of -12.5 becomes 237.
    const quint32 index = _reader.u16(d) << 16 | _reader.u16(d + 2);
    return clampToInt(value + roundHalfAway(_gdefStore->delta(index)));
}

std::vector<int> readCoverage(const FontReader& reader, qint64 offset) {
    const quint32 format = reader.u16(offset);
    const qint64 count = reader.u16(offset + 2);
    std::vector<int> glyphs;
    if (format == 1) {
        // The range is checked before memory is reserved, so the count has to be backed by bytes
        // in the file.
        reader.check(offset + 4, 2 * count);
        glyphs.reserve(size_t(count));
        for (qint64 i = 0; i < count; ++i) glyphs.push_back(int(reader.u16(offset + 4 + 2 * i)));
        return glyphs;
    }
    if (format != 2) throw FontFormatException(QStringLiteral("Unknown coverage format %1").arg(format));
    reader.check(offset + 4, 6 * count);
    // Ranges may overlap or leave gaps; the list grows at most by the glyph id space per range.
    OpsBudget budget(reader);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 r = offset + 4 + 6 * i;
        const int start = int(reader.u16(r)), end = int(reader.u16(r + 2));
        const size_t startIndex = reader.u16(r + 4);
        // Gaps are filled with -1 so that list positions stay equal to coverage indices. Glyphs 10
        // to 12 at index 0 followed by 20 to 21 at index 5 give 10, 11, 12, -1, -1, 20, 21.
        if (glyphs.size() < startIndex) {
            budget.spend(qint64(startIndex - glyphs.size()));
            glyphs.resize(startIndex, -1);
        }
        // Six bytes can expand to 65536 glyphs, so the cost is charged before the list grows. A
        // range whose end precedes its start adds nothing and must not be charged a negative
        // amount.
        if (end >= start) budget.spend(end - start + 1);
        for (int g = start; g <= end; ++g) glyphs.push_back(g);
    }
    return glyphs;
}

// keyOffset selects the field of the glyph info table that holds the subtable offset: 0 for
// italics corrections, 2 for top accents. Both subtables have the same layout: a coverage offset,
// a count, then value records from byte 4.
std::unordered_map<int, int> MathTable::readGlyphValues(int keyOffset) const {
    std::unordered_map<int, int> map;
    if (!_glyphInfo) return map;
    const quint32 sub = _reader.u16(*_glyphInfo + keyOffset);
    if (sub == 0) return map;
    const qint64 t = *_glyphInfo + sub;
    const std::vector<int> coverage = readCoverage(_reader, t + _reader.u16(t));
    const qint64 count = _reader.u16(t + 2);
    // Coverage and count may disagree; only the records both of them describe are read. If a glyph
    // is listed twice, the later record wins.
    const qint64 n = std::min<qint64>(qint64(coverage.size()), count);
    for (qint64 i = 0; i < n; ++i) {
        const int value = valueRecord(t + 4 + 4 * i, t);
        if (coverage[size_t(i)] >= 0) map[coverage[size_t(i)]] = value;
    }
    return map;
}

// The outer optional tells a subtable not yet read from one read and found empty, so an absent
// subtable is looked for once. A glyph without an entry gives nullopt, not 0.
std::optional<int> MathTable::italicsCorrection(int glyph) {
    if (!_italics) _italics = readGlyphValues(0);
    auto it = _italics->find(glyph);
    if (it == _italics->end()) return std::nullopt;
    return it->second;
}

std::optional<int> MathTable::topAccentAttachment(int glyph) {
    if (!_topAccents) _topAccents = readGlyphValues(2);
    auto it = _topAccents->find(glyph);
    if (it == _topAccents->end()) return std::nullopt;
    return it->second;
}

// Works in two stages: the first call maps glyphs to the positions of their records, and a glyph's
// four corners are decoded when that glyph is first requested. The returned pointer stays valid as
// the cache grows, because the nodes of an unordered_map do not move.
const MathKernInfo* MathTable::kernInfo(int glyph) {
    if (auto it = _kernInfos.find(glyph); it != _kernInfos.end()) return &it->second;
    if (!_kernOffsets) {
        std::unordered_map<int, qint64> map;
        qint64 base = 0;
        if (_glyphInfo) {
            const quint32 sub = _reader.u16(*_glyphInfo + 6);
            if (sub != 0) {
                const qint64 t = *_glyphInfo + sub;
                base = t;
                const std::vector<int> coverage = readCoverage(_reader, t + _reader.u16(t));
                const qint64 n = std::min<qint64>(qint64(coverage.size()), _reader.u16(t + 2));
                for (qint64 i = 0; i < n; ++i)
                    if (coverage[size_t(i)] >= 0) map[coverage[size_t(i)]] = t + 4 + 8 * i;
            }
        }
        // Both fields are set only after the reading has finished, so an exception leaves
        // _kernOffsets empty and the next call starts over.
        _kernInfoBase = base;
        _kernOffsets = std::move(map);
    }
    auto found = _kernOffsets->find(glyph);
    if (found == _kernOffsets->end()) return nullptr;
    MathKernInfo info;
    // A record is four 2-byte offsets in MathKernCorner order, counted from the start of the kern
    // info subtable and not from the record. A zero offset leaves that corner empty.
    for (int corner = 0; corner < 4; ++corner) {
        const quint32 o = _reader.u16(found->second + 2 * corner);
        if (o == 0) continue;
        const qint64 a = _kernInfoBase + o;
        const qint64 n = _reader.u16(a);
        // The count is followed by n heights and n + 1 kerns, 4 bytes each. For n = 2 that is 20
        // bytes, with heights at a + 2 and a + 6 and kerns from a + 10.
        _reader.check(a + 2, 4 * (2 * n + 1));
        MathKern kern;
        kern.heights.reserve(size_t(n));
        kern.kerns.reserve(size_t(n + 1));
        for (qint64 i = 0; i < n; ++i) kern.heights.push_back(valueRecord(a + 2 + 4 * i, a));
        for (qint64 i = 0; i <= n; ++i) kern.kerns.push_back(valueRecord(a + 2 + 4 * n + 4 * i, a));
        info.corners[size_t(corner)] = std::move(kern);
    }
    return &_kernInfos.emplace(glyph, std::move(info)).first->second;
}

// The overlap is the first field of the variants subtable; without that subtable it is 0.
int MathTable::minConnectorOverlap() {
    if (!_minConnectorOverlap) _minConnectorOverlap = _variants ? int(_reader.u16(*_variants)) : 0;
    return *_minConnectorOverlap;
}

std::unordered_map<int, qint64> MathTable::readConstructionOffsets(bool vertical) const {
    std::unordered_map<int, qint64> map;
    if (!_variants) return map;
    const qint64 v = *_variants;
    const quint32 coverageOffset = _reader.u16(v + (vertical ? 2 : 4));
    const qint64 verticalCount = _reader.u16(v + 6), horizontalCount = _reader.u16(v + 8);
    if (coverageOffset == 0) return map;
    const std::vector<int> coverage = readCoverage(_reader, v + coverageOffset);
    const qint64 n = std::min<qint64>(qint64(coverage.size()), vertical ? verticalCount : horizontalCount);
    for (qint64 i = 0; i < n; ++i) {
        // One array holds the offsets for both directions, vertical first, so horizontal entries
        // start after verticalCount slots. With three vertical entries the first horizontal one is
        // at v + 16.
        const qint64 slot = v + 10 + 2 * (vertical ? i : verticalCount + i);
        const qint64 offset = v + _reader.u16(slot);
        if (coverage[size_t(i)] >= 0) map[coverage[size_t(i)]] = offset;
    }
    return map;
}

// Offsets are read once per direction, and a construction is decoded on the glyph's first request.
// It enters the cache only when complete, so a failed read leaves no partial entry.
const GlyphConstruction* MathTable::construction(bool vertical, int glyph) {
    auto& offsets = vertical ? _vertical : _horizontal;
    if (!offsets) offsets = readConstructionOffsets(vertical);
    auto found = offsets->find(glyph);
    if (found == offsets->end()) return nullptr;
    auto& cache = vertical ? _verticalConstructions : _horizontalConstructions;
    if (auto it = cache.find(glyph); it != cache.end()) return &it->second;
    const qint64 c = found->second;
    GlyphConstruction construction;
    const quint32 assembly = _reader.u16(c);
    const qint64 variantCount = _reader.u16(c + 2);
    _reader.check(c + 4, 4 * variantCount);
    for (qint64 i = 0; i < variantCount; ++i) {
        const auto& r = _reader.view<MathGlyphVariantRecord>(c + 4 + 4 * i);
        construction.variants.push_back({int(r.variantGlyph), int(r.advanceMeasurement)});
    }
    // A zero offset means there is no assembly: parts stays empty and the italics correction 0.
    // Otherwise the assembly starts with the correction's 4-byte value record, then the part
    // count, then parts of 10 bytes from a + 6. Bit 0 of the part flags marks an extender, a part
    // that may be repeated.
    if (assembly != 0) {
        const qint64 a = c + assembly;
        construction.italicsCorrection = valueRecord(a, a);
        const qint64 partCount = _reader.u16(a + 4);
        _reader.check(a + 6, 10 * partCount);
        for (qint64 i = 0; i < partCount; ++i) {
            const auto& p = _reader.view<GlyphPartRecord>(a + 6 + 10 * i);
            construction.parts.push_back({int(p.glyphId), int(p.startConnectorLength),
                                          int(p.endConnectorLength), int(p.fullAdvance),
                                          bool(p.partFlags & 1)});
        }
    }
    return &cache.emplace(glyph, std::move(construction)).first->second;
}

const GlyphConstruction* MathTable::verticalConstruction(int glyph) {
    return construction(true, glyph);
}
const GlyphConstruction* MathTable::horizontalConstruction(int glyph) {
    return construction(false, glyph);
}

}  // namespace tovik::otf
