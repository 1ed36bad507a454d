#pragma once
// Fixed parts of OpenType structures as big-endian byte fields, read through FontReader::view once
// their whole size is checked. Fields follow the OpenType layout in order.
#include <QtGlobal>

namespace tovik::otf {

struct BeU16 {
    uchar b[2];
    operator quint32() const { return quint32(b[0]) << 8 | b[1]; }
};
struct BeI16 {
    uchar b[2];
    operator qint32() const { return qint16(quint16(b[0] << 8 | b[1])); }
};
struct BeU32 {
    uchar b[4];
    operator quint32() const { return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3]; }
};
struct Tag {
    uchar b[4];
};
static_assert(sizeof(BeU16) == 2 && sizeof(BeI16) == 2 && sizeof(BeU32) == 4 && alignof(BeU32) == 1);

// Table directory record.
struct TableRecord {
    Tag tag;
    BeU32 checksum;
    BeU32 offset;
    BeU32 length;
};
static_assert(sizeof(TableRecord) == 16);

// MATH: a value with an optional device table.
struct MathValueRecord {
    BeI16 value;
    BeU16 deviceOffset;
};
static_assert(sizeof(MathValueRecord) == 4);

struct MathHeader {
    BeU16 majorVersion;
    BeU16 minorVersion;
    BeU16 mathConstantsOffset;
    BeU16 mathGlyphInfoOffset;
    BeU16 mathVariantsOffset;
};
static_assert(sizeof(MathHeader) == 10);

struct MathConstantsTable {
    BeI16 scriptPercentScaleDown;
    BeI16 scriptScriptPercentScaleDown;
    BeU16 delimitedSubFormulaMinHeight;
    BeU16 displayOperatorMinHeight;
    MathValueRecord records[51];
    BeI16 radicalDegreeBottomRaisePercent;
};
static_assert(sizeof(MathConstantsTable) == 214);

struct GlyphPartRecord {
    BeU16 glyphId;
    BeU16 startConnectorLength;
    BeU16 endConnectorLength;
    BeU16 fullAdvance;
    BeU16 partFlags;
};
static_assert(sizeof(GlyphPartRecord) == 10);

struct MathGlyphVariantRecord {
    BeU16 variantGlyph;
    BeU16 advanceMeasurement;
};
static_assert(sizeof(MathGlyphVariantRecord) == 4);

struct TupleVariationHeaderFixed {
    BeU16 variationDataSize;
    BeU16 tupleIndex;
};
static_assert(sizeof(TupleVariationHeaderFixed) == 4);

}  // namespace tovik::otf
