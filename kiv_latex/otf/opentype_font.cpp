/*
 * Opens font bytes, indexes the table directory and answers glyph, metric, name and outline
 * queries from it. parse() builds a FontFile that a font and its instances share, and instance()
 * makes a further font at normalised coordinates that points back to its root. The character map,
 * axes and CFF readers are kept on the root, while the glyf reader, variation stores, advances and
 * outlines are kept per font because they can depend on the coordinates. Lazy slots are filled
 * without a lock, so a root and its instances must not be used from two threads at once.
 */
#include "kiv_latex/otf/opentype_font.h"

#include "kiv_latex/otf/be_types_p.h"
#include "kiv_latex/otf/limits.h"
#include "kiv_latex/otf/numeric_p.h"
#include "kiv_latex/otf/opentype_font_p.h"

namespace tovik::otf {

namespace {

// Packs a four-letter tag with its first letter in the top byte, as a tag read by u32() comes out,
// so "OTTO" gives 0x4F54544F. The array bound of 5 includes the closing NUL, so a tag of another
// length does not compile. The uchar casts keep a char above 127 from sign-extending over the
// other letters.
constexpr quint32 tagValue(const char (&t)[5]) {
    return quint32(uchar(t[0])) << 24 | quint32(uchar(t[1])) << 16 | quint32(uchar(t[2])) << 8 | uchar(t[3]);
}

}  // namespace

OpenTypeFont::OpenTypeFont() : _d(std::make_unique<Private>()) {}
OpenTypeFont::~OpenTypeFont() = default;

std::shared_ptr<OpenTypeFont> OpenTypeFont::parse(QByteArray bytes) {
    auto file = std::make_shared<FontFile>();
    // This copy must come before the move on the next line, which may leave the parameter empty.
    // QByteArray shares its data implicitly, so the font data itself is not duplicated.
    file->bytes = bytes;
    file->reader = FontReader(std::move(bytes));
    const FontReader& r = file->reader;
    qint64 header = 0;
    if (r.u32(0) == tagValue("ttcf")) {
        const quint32 count = r.u32(8);
        if (count == 0)
            throw FontFormatException(
                QStringLiteral("The collection has %1 fonts; there is no font %2").arg(count).arg(0));
        // Only the start of the table directory moves for a collection. Table offsets in the
        // records still count from the start of the file, so they are stored as they are.
        header = r.u32(12);
    }
    const quint32 version = r.u32(header);
    if (version != 0x00010000 && version != tagValue("OTTO") && version != tagValue("true"))
        throw FontFormatException(QStringLiteral("Not an OpenType font (0x%1)").arg(version, 0, 16));
    const qint64 numTables = r.u16(header + 4);
    for (qint64 i = 0; i < numTables; ++i) {
        const qint64 at = header + 12 + 16 * i;
        const TableRecord& record = r.view<TableRecord>(at);
        TableEntry entry{r.tag(at), record.offset, record.length};
        auto it = file->tableIndex.constFind(entry.tag);
        if (it != file->tableIndex.constEnd()) {
            // Overwriting in place keeps the positions stored in tableIndex valid; erasing and
            // appending would shift them.
            file->tables[*it] = entry;
        } else {
            file->tableIndex.insert(entry.tag, file->tables.size());
            file->tables.push_back(entry);
        }
    }
    // The constructor is private, so std::make_shared cannot reach it and the object is created
    // with new.
    std::shared_ptr<OpenTypeFont> font(new OpenTypeFont);
    font->_d->file = std::move(file);
    return font;
}

const QByteArray& OpenTypeFont::bytes() const {
    return _d->file->bytes;
}
const FontReader& OpenTypeFont::reader() const {
    return _d->file->reader;
}
const std::vector<TableEntry>& OpenTypeFont::tables() const {
    return _d->file->tables;
}

std::vector<QString> OpenTypeFont::tableTags() const {
    std::vector<QString> tags;
    for (const TableEntry& e : _d->file->tables) tags.push_back(e.tag);
    return tags;
}

std::optional<qint64> OpenTypeFont::tableOffset(const QString& tag) const {
    auto it = _d->file->tableIndex.constFind(tag);
    if (it == _d->file->tableIndex.constEnd()) return std::nullopt;
    return _d->file->tables[*it].offset;
}

qint64 OpenTypeFont::table(const QString& tag) const {
    const auto offset = tableOffset(tag);
    if (!offset) throw FontFormatException(QStringLiteral("Missing '%1' table").arg(tag));
    return *offset;
}

bool OpenTypeFont::isInstance() const {
    return _d->base != nullptr;
}
// One step is enough, because instance() always sets base to a root and never to another instance.
OpenTypeFont& OpenTypeFont::root() {
    return _d->base ? *_d->base : *this;
}
const std::vector<double>& OpenTypeFont::coordinates() const {
    return _d->coordinates;
}

// ---- header values and metrics

int OpenTypeFont::unitsPerEm() {
    if (!_d->unitsPerEm) _d->unitsPerEm = int(reader().u16(table(QStringLiteral("head")) + 18));
    return *_d->unitsPerEm;
}

int OpenTypeFont::indexToLocFormat() {
    if (!_d->indexToLocFormat) _d->indexToLocFormat = reader().i16(table(QStringLiteral("head")) + 50);
    return *_d->indexToLocFormat;
}

int OpenTypeFont::numberOfHMetrics() {
    if (!_d->numberOfHMetrics) _d->numberOfHMetrics = int(reader().u16(table(QStringLiteral("hhea")) + 34));
    return *_d->numberOfHMetrics;
}

int OpenTypeFont::glyphCount() {
    if (!_d->glyphCount) _d->glyphCount = int(reader().u16(table(QStringLiteral("maxp")) + 4));
    return *_d->glyphCount;
}

// The first n glyphs have 4-byte entries of advance and bearing; later glyphs repeat the last
// advance. With n = 3, glyph 10 reads entry 2 at h + 8.
int OpenTypeFont::hmtxAdvance(int glyph) {
    const qint64 h = table(QStringLiteral("hmtx"));
    const qint64 n = numberOfHMetrics();
    return int(reader().u16(h + 4 * std::min<qint64>(glyph, n - 1)));
}

// Past the 4-byte entries comes a plain array of 2-byte bearings for the remaining glyphs. With n
// = 3, glyph 5 reads at h + 12 + 4.
int OpenTypeFont::leftSideBearing(int glyph) {
    const qint64 h = table(QStringLiteral("hmtx"));
    const qint64 n = numberOfHMetrics();
    if (glyph < n) return reader().i16(h + 4 * qint64(glyph) + 2);
    return reader().i16(h + 4 * n + 2 * (qint64(glyph) - n));
}

// A parsed font reads hmtx directly. An instance goes through variedAdvance() and remembers the
// result, since that may evaluate variation deltas.
int OpenTypeFont::advance(int glyph) {
    if (glyph < 0 || glyph >= glyphCount()) return 0;
    if (_d->coordinates.empty()) return hmtxAdvance(glyph);
    if (auto it = _d->advances.find(glyph); it != _d->advances.end()) return it->second;
    const int value = variedAdvance(glyph);
    _d->advances.emplace(glyph, value);
    return value;
}

// ---- character map

namespace {

// A code that occurs again takes the later glyph but keeps its first place in order, so
// codePoints() lists it once.
void storeCode(CharMap& map, quint32 code, int glyph) {
    auto [it, inserted] = map.glyphs.emplace(code, glyph);
    if (inserted)
        map.order.push_back(code);
    else
        it->second = glyph;
}

// Expands a format 4 subtable, whose segments lie in four parallel arrays of segCountX2 bytes
// each. Two padding bytes follow the endCode array, which is why the other arrays start from 16
// and not 14.
void readCmap4(const FontReader& r, qint64 s, CharMap& map, qint64& budget) {
    const qint64 segCountX2 = r.u16(s + 6), segCount = segCountX2 / 2;
    for (qint64 i = 0; i < segCount; ++i) {
        const qint64 endCode = r.u16(s + 14 + 2 * i);
        const qint64 startCode = r.u16(s + 16 + segCountX2 + 2 * i);
        const qint64 idDelta = r.i16(s + 16 + 2 * segCountX2 + 2 * i);
        const qint64 rangeAt = s + 16 + 3 * segCountX2 + 2 * i;
        const qint64 idRangeOffset = r.u16(rangeAt);
        // 0xFFFF is the end marker of the last segment and not a character. The 64-bit counter
        // also cannot wrap at the top of the 16-bit range.
        for (qint64 c = startCode; c <= endCode && c != 0xFFFF; ++c) {
            // When the budget runs out, the codes stored so far stay in the map and no error is
            // raised.
            if (--budget < 0) return;
            qint64 glyph;
            if (idRangeOffset == 0) {
                // The sum is taken modulo 65536, so a delta can reach a glyph in either direction:
                // code 65 with delta -29 gives glyph 36.
                glyph = (c + idDelta) & 0xFFFF;
            } else {
                // The range offset counts from the position of its own word, not from the
                // subtable. With rangeAt = 100, an offset of 8 and the third code of the segment,
                // the glyph is read at 112.
                const qint64 g = r.u16(rangeAt + idRangeOffset + 2 * (c - startCode));
                // A stored 0 means no glyph and must stay 0; adding the delta would turn it into a
                // real glyph.
                glyph = g == 0 ? 0 : (g + idDelta) & 0xFFFF;
            }
            if (glyph != 0) storeCode(map, quint32(c), int(glyph));
        }
    }
}

// Expands the 12-byte groups of format 12, each mapping a run of codes to consecutive glyphs. A
// group whose start lies past its end adds nothing.
void readCmap12(const FontReader& r, qint64 s, CharMap& map, qint64& budget) {
    const qint64 numGroups = r.u32(s + 12);
    for (qint64 j = 0; j < numGroups && budget > 0; ++j) {
        const qint64 g = s + 16 + 12 * j;
        const qint64 start = r.u32(g);
        // Code points past Unicode cannot be asked for; the walk stops there.
        const qint64 end = std::min<qint64>(r.u32(g + 4), limits::kMaxCodePoint);
        const qint64 startGlyph = r.u32(g + 8);
        for (qint64 c = start; c <= end; ++c) {
            if (--budget < 0) return;
            storeCode(map, quint32(c), clampToInt(startGlyph + (c - start)));
        }
    }
}

}  // namespace

// Picks one subtable by rank and expands it. Full-range format 12 beats format 4, and platform 3
// beats platform 0 within a format. If no record has a rank, the map stays empty and lookups give
// 0, but a font without a cmap table throws.
static std::shared_ptr<CharMap> parseCmap(OpenTypeFont& font) {
    const FontReader& r = font.reader();
    const qint64 cmap = font.table(QStringLiteral("cmap"));
    const qint64 numTables = r.u16(cmap + 2);
    int bestRank = 0;
    qint64 best = -1;
    quint32 bestFormat = 0;
    for (qint64 i = 0; i < numTables; ++i) {
        const qint64 e = cmap + 4 + 8 * i;
        const quint32 platform = r.u16(e), encoding = r.u16(e + 2);
        const qint64 t = cmap + r.u32(e + 4);
        const quint32 format = r.u16(t);
        int rank = 0;
        if (platform == 3 && encoding == 10 && format == 12)
            rank = 4;
        else if (platform == 0 && format == 12)
            rank = 3;
        else if (platform == 3 && encoding == 1 && format == 4)
            rank = 2;
        else if (platform == 0 && format == 4)
            rank = 1;
        // The strict comparison keeps the first of several records of equal rank.
        if (rank > bestRank) {
            bestRank = rank;
            best = t;
            bestFormat = format;
        }
    }
    auto map = std::make_shared<CharMap>();
    // The number of codes expanded grows with the file size between a floor and a cap, so a small
    // file that declares huge ranges cannot cause unbounded work.
    qint64 budget =
        std::min(limits::kCmapCodes, std::max(limits::kMinOps, r.length() * limits::kCmapCodesPerFontByte));
    if (best >= 0) {
        if (bestFormat == 12)
            readCmap12(r, best, *map, budget);
        else
            readCmap4(r, best, *map, budget);
    }
    return map;
}

// Variations do not change the character map, so instances use the root's map and its table of
// recent answers.
int OpenTypeFont::glyphForCodePoint(qint64 codePoint) {
    OpenTypeFont& rootFont = root();
    if (!rootFont._d->cmap) rootFont._d->cmap = parseCmap(rootFont);
    if (codePoint < 0 || codePoint > 0xFFFFFFFFLL) return 0;
    CharMap& map = **rootFont._d->cmap;
    // The low nine bits choose the slot, so 0x41 and 0x241 both use slot 65 and displace each
    // other. The full key is compared, so a shared slot costs a map lookup but never gives the
    // wrong glyph.
    const size_t slot = size_t(codePoint) & (CharMap::kRecent - 1);
    if (map.recentKeys[slot] == quint64(codePoint) + 1) return map.recentGlyphs[slot];
    auto it = map.glyphs.find(quint32(codePoint));
    const int glyph = it == map.glyphs.end() ? 0 : it->second;
    // Unmapped code points are remembered too, with glyph 0.
    map.recentKeys[slot] = quint64(codePoint) + 1;
    map.recentGlyphs[slot] = glyph;
    return glyph;
}

// The returned list belongs to the root, which an instance keeps alive through base.
const std::vector<quint32>& OpenTypeFont::codePoints() {
    OpenTypeFont& rootFont = root();
    if (!rootFont._d->cmap) rootFont._d->cmap = parseCmap(rootFont);
    return (*rootFont._d->cmap)->order;
}

// ---- names and x-height

std::optional<QString> OpenTypeFont::name(int nameId) {
    const auto table = tableOffset(QStringLiteral("name"));
    if (!table) return std::nullopt;
    const FontReader& r = reader();
    const qint64 n = *table;
    const qint64 count = r.u16(n + 2), stringOffset = r.u16(n + 4);
    std::optional<QString> mac;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 e = n + 6 + 12 * i;
        if (qint64(r.u16(e + 6)) != nameId) continue;
        const qint64 length = r.u16(e + 8);
        const qint64 start = n + stringOffset + r.u16(e + 10);
        const quint32 platform = r.u16(e);
        if (platform == 0 || platform == 3) {
            // Checks the whole string before reading it. Clearing the low bit drops a stray last
            // byte, so length 5 is checked and read as 4 bytes.
            r.check(start, length & ~qint64(1));
            QString text;
            for (qint64 k = 0; k + 1 < length; k += 2) text += QChar(char16_t(r.u16(start + k)));
            return text;
        }
        if (platform == 1) {
            r.check(start, length);
            QString text;
            for (qint64 k = 0; k < length; ++k) text += QChar(char16_t(r.u8(start + k)));
            mac = text;
        }
    }
    return mac;
}

// The outer optional records that the lookup was made and the inner one whether a name was found,
// so a font without a family name is searched once.
std::optional<QString> OpenTypeFont::familyName() {
    if (!_d->familyName) _d->familyName = name(1);
    return *_d->familyName;
}

// Uses the height in OS/2 when the table's version has that field and it is not 0, adding the MVAR
// delta, which is 0 for a parsed font. Otherwise it measures the top of the letter x.
int OpenTypeFont::xHeight() {
    if (_d->xHeight) return *_d->xHeight;
    int value;
    const auto os2 = tableOffset(QStringLiteral("OS/2"));
    if (os2 && reader().u16(*os2) > 1 && reader().i16(*os2 + 86) != 0) {
        value = reader().i16(*os2 + 86) + metricDelta(tagValue("xhgt"));
    } else {
        const int glyph = glyphForCodePoint(0x78);
        // The outline already belongs to this font's coordinates, so no MVAR delta is added here.
        value = glyph == 0 ? 0 : clampToInt(roundHalfAway(outline(glyph).bounds().yMax));
    }
    _d->xHeight = value;
    return value;
}

// ---- outlines

GlyphPath OpenTypeFont::outline(int glyph) {
    if (auto it = _d->outlines.find(glyph); it != _d->outlines.end()) return it->second;
    GlyphPath path = loadOutline(glyph);
    _d->outlines.emplace(glyph, path);
    return path;
}

// Tries CFF, then CFF2, then glyf, and uses the first one present. In each slot nullopt means not
// looked up yet and a null pointer means the font has no such table.
GlyphPath OpenTypeFont::loadOutline(int glyph) {
    Private& rd = *root()._d;
    if (!rd.cff) {
        const auto t = tableOffset(QStringLiteral("CFF "));
        rd.cff = t ? std::make_shared<CffFont>(reader(), *t) : nullptr;
    }
    if (*rd.cff) {
        const CffFont& cff = **rd.cff;
        const auto matrix = cff.fontMatrix(glyph);
        GlyphPath path = cff.outline(glyph);
        return matrix ? applyFontMatrix(path, matrix, unitsPerEm()) : path;
    }
    if (!rd.cff2) {
        const auto t = tableOffset(QStringLiteral("CFF2"));
        rd.cff2 = t ? std::make_shared<Cff2Font>(reader(), *t) : nullptr;
    }
    if (*rd.cff2) {
        const Cff2Font& cff2 = **rd.cff2;
        // The CFF2 reader is shared through the root, but region scalars depend on coordinates, so
        // each font holds its own store. A parsed font gets a null store and draws the default
        // outlines.
        if (!_d->cff2Store)
            _d->cff2Store = _d->coordinates.empty() ? nullptr : cff2.variationStore(_d->coordinates);
        GlyphPath path = cff2.outline(glyph, _d->cff2Store->get());
        return cff2.topMatrix() ? applyFontMatrix(path, cff2.topMatrix(), unitsPerEm()) : path;
    }
    if (!_d->glyf) {
        const auto glyf = tableOffset(QStringLiteral("glyf"));
        const auto loca = tableOffset(QStringLiteral("loca"));
        if (glyf && loca) {
            std::shared_ptr<GlyphVariations> variations;
            const auto gvar = tableOffset(QStringLiteral("gvar"));
            if (gvar && !_d->coordinates.empty())
                variations = std::make_shared<GlyphVariations>(reader(), *gvar, _d->coordinates);
            const bool longOffsets = indexToLocFormat() == 1;
            _d->glyf = std::make_shared<GlyfOutlines>(
                reader(), *glyf, glyphCount(), *loca, longOffsets,
                [this](int g) {
                    // The glyf reader gets the unvaried metrics. Calling advance() here would lead
                    // an instance through variedAdvance() back into this reader.
                    return std::pair{hmtxAdvance(g), leftSideBearing(g)};
                },
                std::move(variations));
        } else {
            _d->glyf = nullptr;
        }
    }
    if (*_d->glyf) return (*_d->glyf)->outline(glyph);
    return GlyphPath();
}

// ---- MATH and GSUB

std::shared_ptr<MathTable> OpenTypeFont::math() {
    if (_d->math) return *_d->math;
    ItemVariationStore* store = gdefStore();
    if (isInstance() && !store) return root().math();
    const auto t = tableOffset(QStringLiteral("MATH"));
    std::shared_ptr<MathTable> table;
    if (t) table = MathTable::parse(reader(), *t, store ? *_d->gdefStore : nullptr);
    _d->math = table;
    return table;
}

std::shared_ptr<GsubTable> OpenTypeFont::gsub() {
    if (_d->gsub) return *_d->gsub;
    const auto t = tableOffset(QStringLiteral("GSUB"));
    if (!t) {
        _d->gsub = nullptr;
        return nullptr;
    }
    auto substitutions = featureVariationSubstitutions(reader(), t, _d->coordinates, gdefStore());
    // With no feature substitutions at these coordinates the table would equal the root's, so the
    // instance shares it.
    if (isInstance() && substitutions.empty()) {
        _d->gsub = root().gsub();
    } else {
        _d->gsub = std::make_shared<GsubTable>(reader(), *t, std::move(substitutions));
    }
    return *_d->gsub;
}

// ---- variations

const std::vector<FontAxis>& OpenTypeFont::axes() {
    static const std::vector<FontAxis> none;
    OpenTypeFont& r = root();
    if (!r._d->axes) {
        const auto fvar = tableOffset(QStringLiteral("fvar"));
        r._d->axes =
            fvar ? std::make_shared<FontVariationAxes>(reader(), *fvar, tableOffset(QStringLiteral("avar")),
                                                       [&r](int id) { return r.name(id); })
                 : nullptr;
    }
    return *r._d->axes ? (*r._d->axes)->axes() : none;
}

const std::vector<NamedInstance>& OpenTypeFont::namedInstances() {
    static const std::vector<NamedInstance> none;
    // Fills the root's slot, which the next line dereferences.
    axes();
    const auto& a = *root()._d->axes;
    return a ? a->instances() : none;
}

// Reports the value an instance was given, already clamped by instance(), and the axis default
// where none was given.
AxisValueList OpenTypeFont::variations() {
    AxisValueList list;
    for (const FontAxis& axis : axes()) {
        double value = axis.defaultValue;
        for (const auto& [tag, v] : _d->axisValues)
            if (tag == axis.tag) value = v;
        list.emplace_back(axis.tag, value);
    }
    return list;
}

// Starts from the root even when called on an instance, so axis values do not accumulate from one
// instance to the next. Requests that normalise to the same coordinates share one live instance,
// which keeps the axis values it was created with.
std::shared_ptr<OpenTypeFont> OpenTypeFont::instance(const AxisValues& values) {
    OpenTypeFont& r = root();
    axes();
    if (!*r._d->axes) return r.shared_from_this();
    const std::vector<double> c = (*r._d->axes)->normalize(values);
    if (std::all_of(c.begin(), c.end(), [](double v) { return v == 0; })) return r.shared_from_this();
    QString key;
    for (size_t i = 0; i < c.size(); ++i) key += (i ? QStringLiteral(",") : QString()) + numberText(c[i]);
    // An expired entry falls through, and the new instance replaces it under the same key.
    if (auto it = r._d->instances.find(key); it != r._d->instances.end())
        if (auto existing = it->second.lock()) return existing;
    std::shared_ptr<OpenTypeFont> font(new OpenTypeFont);
    font->_d->file = r._d->file;
    // The instance owns its root while the root holds only weak references back. Strong references
    // both ways would form a cycle and neither font would be freed.
    font->_d->base = r.shared_from_this();
    font->_d->coordinates = c;
    // Tags that the font has no axis for are ignored. The inner std::max keeps the upper bound
    // from falling below the lower one, which std::clamp requires: limits of 400 and 100 clamp to
    // 400.
    for (const FontAxis& axis : (*r._d->axes)->axes())
        if (auto v = values.constFind(axis.tag); v != values.constEnd())
            font->_d->axisValues.emplace_back(
                axis.tag, std::clamp(*v, axis.minValue, std::max(axis.minValue, axis.maxValue)));
    r._d->instances[key] = font;
    return font;
}

ItemVariationStore* OpenTypeFont::gdefStore() {
    if (!_d->gdefStore) {
        std::shared_ptr<ItemVariationStore> store;
        const auto gdef = tableOffset(QStringLiteral("GDEF"));
        // The store offset at byte 14 exists only from minor version 3 on; in an older table those
        // bytes belong to something else.
        if (gdef && !_d->coordinates.empty() && reader().u16(*gdef + 2) > 2) {
            const quint32 offset = reader().u32(*gdef + 14);
            if (offset != 0)
                store = std::make_shared<ItemVariationStore>(reader(), *gdef + offset, _d->coordinates);
        }
        _d->gdefStore = store;
    }
    return _d->gdefStore->get();
}

// Looks for a varied advance in HVAR first, then in the glyf reader, and falls back to the hmtx
// value. Negative results become 0.
int OpenTypeFont::variedAdvance(int glyph) {
    const int base = hmtxAdvance(glyph);
    if (!_d->hvar) {
        const auto hvar = tableOffset(QStringLiteral("HVAR"));
        _d->hvar = hvar ? std::make_shared<ItemVariationStore>(reader(), *hvar + reader().u32(*hvar + 4),
                                                               _d->coordinates)
                        : nullptr;
    }
    if (*_d->hvar) {
        const qint64 hvar = table(QStringLiteral("HVAR"));
        const quint32 mapping = reader().u32(hvar + 8);
        // Without a mapping the glyph number itself is the delta index, which means outer index 0
        // and inner index glyph.
        const quint32 index = mapping != 0 ? deltaSetIndex(reader(), hvar + mapping, glyph) : quint32(glyph);
        // The sum is rounded once, after adding: 500 with a delta of -12.5 gives 487.5 and then
        // 488.
        return clampToInt(std::max<qint64>(0, roundHalfAway(base + (*_d->hvar)->delta(index))));
    }
    // Calls loadOutline() and not outline(), so no path is cached under glyph -1. A CFF font
    // returns before the glyf slot is set, hence the double test that follows.
    loadOutline(-1);  // makes the TrueType reader when the font has one
    if (_d->glyf && *_d->glyf) {
        if (const auto varied = (*_d->glyf)->advance(glyph))
            return clampToInt(std::max<qint64>(0, roundHalfAway(*varied)));
    }
    return std::max(0, base);
}

// Evaluates every MVAR record on first use and keeps only rounded integers, so the store can be a
// local. A tag without a record gives 0.
int OpenTypeFont::metricDelta(quint32 tag) {
    if (!_d->mvar) {
        std::unordered_map<quint32, int> map;
        const auto mvar = tableOffset(QStringLiteral("MVAR"));
        if (mvar && !_d->coordinates.empty()) {
            const FontReader& r = reader();
            const qint64 size = r.u16(*mvar + 6), count = r.u16(*mvar + 8), storeOffset = r.u16(*mvar + 10);
            if (storeOffset != 0) {
                ItemVariationStore store(r, *mvar + storeOffset, _d->coordinates);
                for (qint64 i = 0; i < count; ++i) {
                    // Steps by the record size given in the table, so records longer than the 8
                    // bytes read here still line up.
                    const qint64 rec = *mvar + 12 + i * size;
                    // Outer index 1 and inner index 3 combine to 0x00010003.
                    const quint32 index = r.u16(rec + 4) << 16 | r.u16(rec + 6);
                    map[r.u32(rec)] = clampToInt(roundHalfAway(store.delta(index)));
                }
            }
        }
        _d->mvar = std::move(map);
    }
    auto it = _d->mvar->find(tag);
    return it == _d->mvar->end() ? 0 : it->second;
}

}  // namespace tovik::otf
