// The byte reader, the container and its small tables, and glyph path bounds.
#include <gtest/gtest.h>

#include "kiv_latex/otf/opentype_font.h"
#include "kiv_latex/otf/tests/font_builder.h"

namespace tovik::otf {
namespace {

using namespace testing;

// Checks font reading from the bottom up: single bounded reads, the table directory, character
// maps, metrics and names, and finally glyph paths. The helpers write one table with chosen
// contents, which a test puts into the set from basicTables, by position or under a new tag, and
// then parses as a complete font. Errors are compared by their full text through errorOf, so the
// wording of the messages is part of what is tested.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FontFormatException& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

TEST(FontReader, BoundsEveryRead) {
    const FontReader r(QByteArray(10, '\x01'));
    EXPECT_EQ(r.u8(9), 1u);
    EXPECT_EQ(errorOf([&] { r.u16(9); }), "Read of 2 bytes at 9 is outside the font (10 bytes)");
    EXPECT_EQ(errorOf([&] { r.u8(-1); }), "Read of 1 bytes at -1 is outside the font (10 bytes)");
    // The end of this read, position plus 4, does not fit a qint64, so the bounds check must not
    // compute that sum. Only the start of the message is compared.
    EXPECT_EQ(errorOf([&] { r.u32(std::numeric_limits<qint64>::max() - 1); }).left(16), "Read of 4 bytes ");
    EXPECT_EQ(errorOf([&] { r.uN(0, 5); }), "Invalid offset size 5");
    // Odd widths are read big-endian like the others; three bytes of 1 give 0x010101.
    EXPECT_EQ(r.uN(0, 3), 0x010101u);
    EXPECT_EQ(FontFormatException("x").toString(), "FontFormatException: x");
}

TEST(FontReader, SignedAndFixedValues) {
    const FontReader r(QByteArray("\xFF\xFE\x00\x01\x80\x00\x00\x00\x4A\x42\x43\x44", 12));
    EXPECT_EQ(r.i16(0), -2);
    EXPECT_EQ(r.u32(0), 0xFFFE0001u);
    EXPECT_EQ(r.i32(4), std::numeric_limits<qint32>::min());
    // The integer half is signed and the fraction is added to it: 0xFFFE is -2, and 0x0001 adds
    // 1/65536.
    EXPECT_DOUBLE_EQ(r.fixed(0), -2 + 1 / 65536.0);
    EXPECT_EQ(r.tag(8), "JBCD");
}

TEST(OpenTypeFont, AcceptsTheThreeVersionsAndTheFirstFontOfACollection) {
    for (quint32 version : {0x00010000u, 0x4F54544Fu, 0x74727565u})
        EXPECT_EQ(OpenTypeFont::parse(sfnt(basicTables(3), version))->glyphCount(), 3);
    // The version is rejected before any table is looked for, so an empty directory is enough
    // here.
    EXPECT_EQ(errorOf([] { OpenTypeFont::parse(sfnt({}, 0x00020000)); }), "Not an OpenType font (0x20000)");

    const QByteArray inner = sfnt(basicTables(7));
    Bytes collection;
    // The header is tag, version, count and one offset, 16 bytes in all, so the only font starts
    // at 16.
    collection.tag("ttcf").u32(0x00010000).u32(1).u32(16);
    // Offsets inside a collection are absolute, so the inner directory is rebuilt at offset 16.
    QByteArray shifted = inner;
    const int tables = int(quint8(inner[4]) << 8 | quint8(inner[5]));
    for (int i = 0; i < tables; ++i) {
        // The offset field is 8 bytes into each 16-byte record, behind the tag and the checksum.
        const int at = 12 + 16 * i + 8;
        const quint32 offset = FontReader(inner).u32(at) + 16;
        for (int k = 0; k < 4; ++k) shifted[at + k] = char(offset >> (24 - 8 * k));
    }
    EXPECT_EQ(OpenTypeFont::parse(collection.bytes() + shifted)->glyphCount(), 7);

    Bytes empty;
    empty.tag("ttcf").u32(0x00010000).u32(0).u32(0);
    EXPECT_EQ(errorOf([&] { OpenTypeFont::parse(empty); }), "The collection has 0 fonts; there is no font 0");
}

TEST(OpenTypeFont, DirectoryKeepsFirstPositionAndLastRecord) {
    // The second head record supplies the data, hence 2048 units per em, while the tag keeps its
    // place before maxp and is listed once.
    auto font = OpenTypeFont::parse(sfnt({{"head", head()}, {"maxp", maxp(2)}, {"head", head(2048)}}));
    ASSERT_EQ(font->tableTags(), (std::vector<QString>{"head", "maxp"}));
    EXPECT_EQ(font->unitsPerEm(), 2048);
    EXPECT_FALSE(font->tableOffset("GSUB"));
    EXPECT_EQ(errorOf([&] { font->table("GSUB"); }), "Missing 'GSUB' table");
    // A missing table fails only on the first read that needs it, and nothing is kept.
    EXPECT_EQ(errorOf([&] { font->advance(0); }), "Missing 'hmtx' table");
    // The second call must fail just like the first; a remembered zero or half-filled state would
    // show up here.
    EXPECT_EQ(errorOf([&] { font->advance(0); }), "Missing 'hmtx' table");
}

QByteArray cmapWith(const std::vector<std::tuple<int, int, QByteArray>>& subtables) {
    Bytes b;
    b.u16(0).u16(quint32(subtables.size()));
    // Data starts behind the 4-byte header and the 8-byte records, so with two subtables the first
    // offset is 20.
    quint32 offset = 4 + 8 * quint32(subtables.size());
    for (const auto& [platform, encoding, data] : subtables) {
        b.u16(quint32(platform)).u16(quint32(encoding)).u32(offset);
        offset += quint32(data.size());
    }
    for (const auto& t : subtables) b.raw(std::get<2>(t));
    return b;
}

// With rangeOffset 0 the glyph is the code plus delta. Otherwise it is the distance in bytes from
// the segment's own rangeOffset word to its first entry in the glyph array.
struct Segment {
    quint32 start, end;
    qint32 delta;
    quint32 rangeOffset;
};

// Format 4 with the given segments and glyph id array.
QByteArray cmap4(const std::vector<Segment>& segments, const std::vector<quint32>& glyphIds = {}) {
    Bytes b;
    const quint32 n = quint32(segments.size());
    // Fourteen header bytes, a 2-byte pad and four words per segment give 16 + 8 * n, plus the
    // glyph array. The three search fields stay 0, so lookups must not depend on them.
    b.u16(4).u16(16 + 8 * n + 2 * quint32(glyphIds.size())).u16(0).u16(2 * n).u16(0).u16(0).u16(0);
    for (const auto& s : segments) b.u16(s.end);
    b.u16(0);
    for (const auto& s : segments) b.u16(s.start);
    for (const auto& s : segments) b.i16(s.delta);
    for (const auto& s : segments) b.u16(s.rangeOffset);
    for (quint32 g : glyphIds) b.u16(g);
    return b;
}

std::shared_ptr<OpenTypeFont> fontWithCmap(const QByteArray& cmap) {
    // The font has four glyphs, yet tests expect ids such as 36 or 100: the character map returns
    // ids without holding them against the glyph count.
    auto tables = basicTables(4);
    tables.back().second = cmap;
    return OpenTypeFont::parse(sfnt(tables));
}

TEST(CharacterMap, ChoosesTheHighestRankedSubtable) {
    const QByteArray f4 = cmap4({{0x41, 0x41, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}});
    const QByteArray f4b = cmap4({{0x41, 0x41, 2, 0}, {0xFFFF, 0xFFFF, 1, 0}});
    Bytes f12;
    f12.u16(12).u16(0).u32(28).u32(0).u32(1).u32(0x41).u32(0x41).u32(3);
    // Platform 3 with encoding 10 outranks encoding 1 although it comes later in the table, so 'A'
    // gives 3 and not 0x42.
    EXPECT_EQ(fontWithCmap(cmapWith({{3, 1, f4}, {3, 10, f12}}))->glyphForCodePoint('A'), 3);
    // Between equal ranks the first subtable wins: 0x41 + 1, not 0x41 + 2.
    EXPECT_EQ(fontWithCmap(cmapWith({{3, 1, f4}, {3, 1, f4b}}))->glyphForCodePoint('A'), 0x42);
    // A platform 1 subtable is not used even when it is the only one, and the map is then empty.
    auto mac = fontWithCmap(cmapWith({{1, 0, f4}}));
    EXPECT_EQ(mac->glyphForCodePoint('A'), 0);
    EXPECT_TRUE(mac->codePoints().empty());
}

TEST(CharacterMap, Format4Segments) {
    // A-C with idDelta -29; a glyph array segment for a-b whose first entry is 0; a wrapping delta; the
    // final segment that ends at 0xFFFF.
    const QByteArray f4 = cmap4({{0x41, 0x43, -29, 0},
                                 {0x61, 0x62, 5, 6},
                                 {0x100, 0x100, 0xFF10 - 0x10000, 0},
                                 {0xFFFF, 0xFFFF, 1, 0}},
                                {0, 7});
    auto font = fontWithCmap(cmapWith({{3, 1, f4}}));
    EXPECT_EQ(font->glyphForCodePoint('A'), 36);
    EXPECT_EQ(font->glyphForCodePoint('C'), 38);
    EXPECT_EQ(font->glyphForCodePoint('a'), 0);  // glyph array entry 0 stays unmapped despite idDelta
    // The range offset 6 passes this segment's own word and the two after it, reaching the start
    // of the glyph array. 'b' is the second entry, 7, and the delta of 5 is added.
    EXPECT_EQ(font->glyphForCodePoint('b'), 12);
    EXPECT_EQ(font->glyphForCodePoint(0x100), 0x10);  // (0x100 + 0xFF10) mod 65536
    EXPECT_EQ(font->glyphForCodePoint(0xFFFF), 0);
    EXPECT_EQ(font->glyphForCodePoint(-1), 0);
    // Codes that resolve to glyph 0 are left out, here 0x61 and 0xFFFF.
    EXPECT_EQ(font->codePoints(), (std::vector<quint32>{0x41, 0x42, 0x43, 0x62, 0x100}));
}

TEST(CharacterMap, Format12GroupsAndTheirCap) {
    auto font = fontWithCmap(cmap12({{0x1D400, 0x1D402, 100}}));
    EXPECT_EQ(font->glyphForCodePoint(0x1D400), 100);
    EXPECT_EQ(font->glyphForCodePoint(0x1D402), 102);
    EXPECT_EQ(font->glyphForCodePoint(0x1D403), 0);
    // Hostile groups spanning every 32-bit code, many times: the walk is bounded and stops at U+10FFFF.
    std::vector<std::array<quint32, 3>> groups(200, {0, 0xFFFFFFFF, 1});
    auto hostile = fontWithCmap(cmap12(groups));
    EXPECT_EQ(hostile->glyphForCodePoint(0x20), 0x21);
    EXPECT_LE(hostile->codePoints().size(), size_t(0x110000));
    EXPECT_EQ(hostile->glyphForCodePoint(0x110000), 0);
}

TEST(OpenTypeFont, HorizontalMetrics) {
    auto tables = basicTables(6);
    tables[1].second = hhea(3);
    Bytes h;
    h.u16(100).i16(1).u16(200).i16(2).u16(300).i16(3).i16(-4).i16(-5).i16(-6);
    tables[3].second = h;
    // Three full pairs cover glyphs 0 to 2; glyphs 3 to 5 have only a bearing and share the last
    // advance, 300.
    auto font = OpenTypeFont::parse(sfnt(tables));
    EXPECT_EQ(font->advance(5), 300);
    EXPECT_EQ(font->leftSideBearing(5), -6);  // hmtx + 12 + 2 * 2
    EXPECT_EQ(font->leftSideBearing(1), 2);
    EXPECT_EQ(font->advance(-1), 0);
    EXPECT_EQ(font->advance(6), 0);
}

QByteArray nameTable(const std::vector<std::tuple<int, int, QByteArray>>& records) {
    Bytes b;
    // Text storage starts behind the 6-byte header and the 12-byte records; the record offsets
    // below count from there, not from the start of the table.
    b.u16(0).u16(quint32(records.size())).u16(6 + 12 * quint32(records.size()));
    quint32 offset = 0;
    for (const auto& [platform, id, text] : records) {
        b.u16(quint32(platform)).u16(platform == 3 ? 1 : 0).u16(0).u16(quint32(id)).u16(quint32(text.size()));
        b.u16(offset);
        offset += quint32(text.size());
    }
    for (const auto& r : records) b.raw(std::get<2>(r));
    return b;
}

TEST(OpenTypeFont, Names) {
    auto with = [](const std::vector<std::tuple<int, int, QByteArray>>& records) {
        auto tables = basicTables(1);
        tables.emplace_back("name", nameTable(records));
        return OpenTypeFont::parse(sfnt(tables));
    };
    EXPECT_EQ(with({{1, 1, "Mac\xE9"}})->familyName(), QString::fromLatin1("Mac\xE9"));
    // The Windows record wins although the other one comes first.
    EXPECT_EQ(with({{1, 1, "Mac"}, {3, 1, QByteArray("\0W\0i\0n", 6)}})->familyName(), "Win");
    // An odd byte at the end of UTF-16 text is dropped, and the rest is kept.
    EXPECT_EQ(with({{3, 1, QByteArray("\0O\0d\0", 5)}})->familyName(), "Od");
    EXPECT_EQ(with({{3, 2, QByteArray("\0X", 2)}})->familyName(), std::nullopt);
    EXPECT_EQ(OpenTypeFont::parse(sfnt(basicTables(1)))->familyName(), std::nullopt);
}

TEST(OpenTypeFont, XHeightFromOs2OrTheInkOfX) {
    auto with = [](int version, int sxHeight, bool withX) {
        auto tables = basicTables(3);
        tables.back().second = cmap12({{'x', 'x', withX ? 1u : 0u}});
        Bytes os2;
        // The version word and 84 zeros put sxHeight at byte 86, its place in the OS/2 table.
        os2.u16(quint32(version)).zeros(84).i16(sxHeight).zeros(10);
        tables.emplace_back("OS/2", os2);
        // One glyph whose outline tops at 455.5 (rounded away from zero: 456).
        CffContent content;
        CharString x;
        x.n(0).n(0).op(21).n(100).fixed(455.5).op(5).op(14);
        content.charStrings = {CharString().op(14), x, CharString().op(14)};
        tables.emplace_back("CFF ", cffTable(content));
        return OpenTypeFont::parse(sfnt(tables, 0x4F54544F));
    };
    EXPECT_EQ(with(2, 480, true)->xHeight(), 480);
    // The field is filled in here too, but version 1 does not define it, so the ink of 'x' is
    // measured instead.
    EXPECT_EQ(with(1, 480, true)->xHeight(), 456);
    // A stored height of 0 counts as not given.
    EXPECT_EQ(with(2, 0, true)->xHeight(), 456);
    EXPECT_EQ(with(2, 0, false)->xHeight(), 0);
}

TEST(OpenTypeFont, OutlineWithoutOutlineTablesIsEmptyAndCached) {
    auto font = OpenTypeFont::parse(sfnt(basicTables(2)));
    const GlyphPath a = font->outline(1);
    EXPECT_TRUE(a.isEmpty());
    // The second call has to hand back the kept path, not an equal new one.
    EXPECT_TRUE(a.isSameAs(font->outline(1)));
}

QString commandsText(const GlyphPath& path) {
    QStringList parts;
    for (const PathCommand& c : path.commands()) parts << c.toString();
    return parts.join(u' ');
}

TEST(GlyphPath, ExactBounds) {
    using P = PathCommand;
    struct Case {
        const char* name;
        std::vector<PathCommand> commands;
        GlyphBounds bounds;
    } cases[] = {
        {"empty", {}, {0, 0, 0, 0}},
        {"close only", {P::closePath()}, {0, 0, 0, 0}},
        {"lone move", {P::moveTo(3, 4)}, {3, 4, 3, 4}},
        {"quadratic extremum, not its control",
         {P::moveTo(0, 0), P::quadTo(50, 100, 100, 0)},
         {0, 0, 100, 50}},
        {"cubic: y extremum from the linear case",
         {P::moveTo(0, 0), P::cubicTo(0, 100, 100, 100, 100, 0)},
         {0, 0, 100, 75}},
        {"quadratic with d = 0 adds only its end",
         {P::moveTo(0, 0), P::quadTo(50, 50, 100, 100)},
         {0, 0, 100, 100}},
        {"origin not included without a move", {P::lineTo(10, 20)}, {10, 20, 10, 20}},
    };
    // The quadratic peaks at t = 0.5 with y = 50, half its control's 100. In the cubic, y runs 0,
    // 100, 100, 0, so the squared term of its derivative vanishes and the extremum comes from a
    // linear equation: (3 * 100 + 3 * 100) / 8 = 75.
    for (const Case& c : cases) EXPECT_EQ(GlyphPath(c.commands).bounds(), c.bounds) << c.name;
    const GlyphPath path({P::moveTo(1, 2)});
    // Equal addresses show that the bounds are computed once and kept with the path.
    EXPECT_EQ(&path.bounds(), &path.bounds());
}

TEST(GlyphPath, TextForms) {
    using P = PathCommand;
    // Whole numbers keep one decimal, and others print without rounding noise, so 0.1 stays 0.1.
    EXPECT_EQ(commandsText(GlyphPath({P::moveTo(12, -3.5), P::quadTo(1, 2, 3.25, 4), P::lineTo(0.1, 7),
                                      P::cubicTo(1, 2, 3, 4, 5, 6), P::closePath()})),
              "M12.0,-3.5 Q1.0,2.0 3.25,4.0 L0.1,7.0 C1.0,2.0 3.0,4.0 5.0,6.0 Z");
    EXPECT_EQ((GlyphBounds{0.5, -10, 500, 700.25}).toString(), "GlyphBounds(0.5, -10.0, 500.0, 700.25)");
}

}  // namespace
}  // namespace tovik::otf
