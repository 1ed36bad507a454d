// The MATH table on a ladder of tiny fonts (none, header only, empty subtables, full), and the math font
// that answers from it in em.
#include <gtest/gtest.h>

#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/otf/math_table.h"
#include "kiv_latex/otf/tests/font_builder.h"
#include "kiv_latex/otf/variations.h"

namespace tovik::otf {
namespace {

using namespace testing;

// Builds small MATH tables byte by byte and checks what is read back, first in font design units
// through the table itself, then in em through MathFont. Level sets how much of the table
// mathTable writes; mathFontTables adds it and a family name to the basic tables, and mathFont
// parses the whole. The expected numbers in the tests are the literals written by the builder, so
// a change to mathTable has to be carried into them. The last test leaves the built fonts and
// reads the embedded ones.
enum class Level { HeaderOnly, EmptySubtables, Full };

// In this format a glyph's place in the list is its coverage index, so the order of the glyphs
// decides which record each one gets: in {5, 7, 9} glyph 7 has index 1.
QByteArray coverage1(const std::vector<int>& glyphs) {
    Bytes b;
    b.u16(1).u16(quint32(glyphs.size()));
    for (int g : glyphs) b.u16(quint32(g));
    return b;
}

// A value record's device offset counts from its parent table; deviceAt is that offset or 0.
void valueRecord(Bytes& b, int value, int deviceAt = 0) {
    b.i16(value).u16(quint32(deviceAt));
}

// Subtables are built before the header that points at them, because each offset counts from the
// start of its parent table and depends on the sizes of the pieces before it.
QByteArray mathTable(Level level) {
    Bytes constants;
    for (int k = 0; k < 4; ++k) constants.i16((k + 1) * 100);
    // Constant k (index 4..54) gets (k + 1) * 100; mathLeading carries a device table after the table.
    for (int k = 4; k < 55; ++k) valueRecord(constants, (k + 1) * 100, k == 4 ? 214 : 0);
    // The last constant is a bare number like the first four. It ends the constants at 8 + 51 * 4
    // + 2 = 214 bytes, the device offset given to mathLeading, so a field added or removed here
    // would move the device table away from that offset.
    constants.i16(5600);
    constants.u16(0).u16(0).u16(0x8000);  // VariationIndex (0, 0)

    if (level == Level::HeaderOnly) {
        Bytes t;
        // Null offsets mark glyph info and variants as absent; the constants start right behind
        // the 10-byte header.
        t.u32(0x00010000).u16(10).u16(0).u16(0).raw(constants);
        return t;
    }
    Bytes glyphInfo, variants;
    if (level == Level::EmptySubtables) {
        // Both subtables exist, but their offsets are null and their counts 0. The overlap of 17
        // is the one value left to read, and it tells this level from HeaderOnly, where the answer
        // is 0.
        glyphInfo.u16(0).u16(0).u16(0).u16(0);
        variants.u16(17).u16(0).u16(0).u16(0).u16(0);
    } else {
        // Italics: glyphs 5 and 7; the coverage holds a third glyph that the count leaves out.
        Bytes italics;
        italics.u16(4 + 4 * 2).u16(2);
        valueRecord(italics, 11);
        valueRecord(italics, 12);
        italics.raw(coverage1({5, 7, 9}));
        // Top accents: format 2 ranges at coverage indexes 0, 3 and 10 of sizes 3, 2 and 1.
        Bytes accents;
        // Eleven records fill indexes 0 to 10. Glyph 31 is the second of the range starting at
        // index 3, which gives index 4 and value 1004.
        accents.u16(4 + 4 * 11).u16(11);
        for (int i = 0; i < 11; ++i) valueRecord(accents, 1000 + i);
        accents.u16(2).u16(3).u16(20).u16(22).u16(0).u16(30).u16(31).u16(3).u16(40).u16(40).u16(10);
        // Kerns for glyph 5: top right (100, 200 | 5, 10, 15), bottom right (| 7), the others absent.
        Bytes kerns;
        // Offsets count from the start of this kern subtable. The coverage at 12 takes 6 bytes, so
        // the top right kern is at 18; its count and five 4-byte records take 22, so the bottom
        // right one is at 40.
        const int record = 4, coverageAt = record + 8, topRight = coverageAt + 6,
                  bottomRight = topRight + 2 + 4 * 5;
        kerns.u16(coverageAt).u16(1).u16(topRight).u16(0).u16(bottomRight).u16(0);
        kerns.raw(coverage1({5}));
        // Two heights split the scale into three zones, so a count of 2 is followed by two heights
        // and three kerns.
        kerns.u16(2);
        for (int v : {100, 200, 5, 10, 15}) valueRecord(kerns, v);
        // Without heights there is a single zone, and its kern holds at every height.
        kerns.u16(0);
        valueRecord(kerns, 7);
        const int italicsAt = 8, accentsAt = italicsAt + italics.size(), kernsAt = accentsAt + accents.size();
        glyphInfo.u16(italicsAt).u16(accentsAt).u16(0).u16(kernsAt).raw(italics).raw(accents).raw(kerns);

        // Variants: vertical for 5 (assembly and two variants) and 6 (variants only); the vertical
        // coverage lists 8 beyond the count; horizontal for 7 (an assembly only).
        const QByteArray vCoverage = coverage1({5, 6, 8}), hCoverage = coverage1({7});
        // Five fixed words and one offset per counted glyph make a 16-byte header. The
        // construction offsets follow coverage order, vertical ones before horizontal ones.
        const int head = 10 + 2 * 3;
        const int vCovAt = head, hCovAt = vCovAt + vCoverage.size();
        const int c5 = hCovAt + hCoverage.size();
        Bytes construction5;
        // The assembly offset 12 skips the 4-byte head and two variants, each a glyph and its
        // advance: (5, 100) and (52, 150).
        construction5.u16(4 + 4 * 2).u16(2).u16(5).u16(100).u16(52).u16(150);
        valueRecord(construction5, 3);
        // Each of the two parts is written as glyph, start connector, end connector, full advance
        // and flags.
        construction5.u16(2).u16(50).u16(0).u16(10).u16(100).u16(0).u16(51).u16(10).u16(10).u16(200).u16(3);
        const int c6 = c5 + construction5.size();
        Bytes construction6;
        // A null assembly offset leaves glyph 6 with its one variant and no parts.
        construction6.u16(0).u16(1).u16(6).u16(90);
        const int c7 = c6 + construction6.size();
        Bytes construction7;
        construction7.u16(4).u16(0);
        valueRecord(construction7, 0);
        construction7.u16(1).u16(60).u16(0).u16(0).u16(300).u16(1);
        variants.u16(17).u16(vCovAt).u16(hCovAt).u16(2).u16(1).u16(c5).u16(c6).u16(c7);
        variants.raw(vCoverage).raw(hCoverage).raw(construction5).raw(construction6).raw(construction7);
    }
    Bytes t;
    // The constants take 220 bytes with their device table, so glyph info lands at 230; where the
    // variants start depends on the level.
    const int constantsAt = 10, glyphInfoAt = constantsAt + constants.size(),
              variantsAt = glyphInfoAt + glyphInfo.size();
    t.u32(0x00010000)
        .u16(constantsAt)
        .u16(glyphInfoAt)
        .u16(variantsAt)
        .raw(constants)
        .raw(glyphInfo)
        .raw(variants);
    return t;
}

std::vector<Table> mathFontTables(Level level, int unitsPerEm = 1000) {
    auto tables = basicTables(64, unitsPerEm);
    Bytes name;
    // One Windows record for name id 1, the family name. Its text starts at 6 + 12 = 18, and
    // QByteArray needs the explicit length because the big-endian UTF-16 text begins with a zero
    // byte.
    name.u16(0).u16(1).u16(18).u16(3).u16(1).u16(0).u16(1).u16(4).u16(0).raw(QByteArray("\0F\0x", 4));
    tables.emplace_back("name", name);
    tables.emplace_back("MATH", mathTable(level));
    return tables;
}

std::shared_ptr<OpenTypeFont> mathFont(Level level, int unitsPerEm = 1000) {
    return OpenTypeFont::parse(sfnt(mathFontTables(level, unitsPerEm)));
}

TEST(MathLadder, NoMathTable) {
    auto font = OpenTypeFont::parse(sfnt(basicTables(2)));
    EXPECT_EQ(font->math(), nullptr);
    auto tables = basicTables(2);
    Bytes name;
    name.u16(0).u16(1).u16(18).u16(3).u16(1).u16(0).u16(1).u16(4).u16(0).raw(QByteArray("\0F\0x", 4));
    tables.emplace_back("name", name);
    try {
        MathFont::fromBytes(sfnt(tables));
        ADD_FAILURE();
    } catch (const FontFormatException& e) {
        EXPECT_EQ(e.message(), "'Fx' has no MATH table; it cannot be used as a math font");
    }
}

TEST(MathLadder, HeaderOnlyHasConstantsAndNothingPerGlyph) {
    // The only handle on the font ends with this statement, so the result has to keep alive
    // whatever it still reads.
    auto math = mathFont(Level::HeaderOnly)->math();
    ASSERT_TRUE(math);
    for (int k = 0; k < kMathConstantCount; ++k)
        EXPECT_EQ(math->constants()[MathConstant(k)], (k + 1) * 100) << k;
    EXPECT_EQ(math->constants()[u"axisHeight"], 600);
    EXPECT_THROW(math->constants()[u"axisHeightPercent"], ArgumentError);
    EXPECT_EQ(math->italicsCorrection(5), std::nullopt);
    EXPECT_EQ(math->topAccentAttachment(20), std::nullopt);
    EXPECT_EQ(math->kernInfo(5), nullptr);
    EXPECT_EQ(math->verticalConstruction(5), nullptr);
    EXPECT_EQ(math->minConnectorOverlap(), 0);
}

TEST(MathLadder, EmptySubtables) {
    auto math = mathFont(Level::EmptySubtables)->math();
    EXPECT_EQ(math->italicsCorrection(5), std::nullopt);
    EXPECT_EQ(math->kernInfo(5), nullptr);
    EXPECT_EQ(math->minConnectorOverlap(), 17);
    EXPECT_EQ(math->verticalConstruction(5), nullptr);
    EXPECT_EQ(math->horizontalConstruction(7), nullptr);
}

TEST(MathLadder, FullPerGlyphValues) {
    auto math = mathFont(Level::Full)->math();
    EXPECT_EQ(math->italicsCorrection(5), 11);
    EXPECT_EQ(math->italicsCorrection(7), 12);
    EXPECT_EQ(math->italicsCorrection(9), std::nullopt);  // covered, but past the count
    EXPECT_EQ(math->italicsCorrection(6), std::nullopt);
    EXPECT_EQ(math->topAccentAttachment(20), 1000);
    EXPECT_EQ(math->topAccentAttachment(31), 1004);
    EXPECT_EQ(math->topAccentAttachment(40), 1010);  // indexes 5 to 9 are gaps
    EXPECT_EQ(math->topAccentAttachment(23), std::nullopt);
    // Without a GDEF store the device table of mathLeading is not looked at.
    EXPECT_EQ(math->constants()[MathConstant::mathLeading], 500);

    const MathKernInfo* kern = math->kernInfo(5);
    ASSERT_TRUE(kern);
    EXPECT_EQ(kern->corner(MathKernCorner::topLeft), nullptr);
    EXPECT_EQ(kern->corner(MathKernCorner::bottomLeft), nullptr);
    const MathKern* tr = kern->corner(MathKernCorner::topRight);
    ASSERT_TRUE(tr);
    // A height equal to a boundary belongs to the zone above it: 99.5 gives 5, but exactly 100
    // already gives 10.
    for (auto [h, k] : {std::pair{99.5, 5}, {100.0, 10}, {199.0, 10}, {200.0, 15}, {10000.0, 15}})
        EXPECT_EQ(tr->at(h), k) << h;
    EXPECT_EQ(kern->corner(MathKernCorner::bottomRight)->at(-50), 7);
    // Repeated lookups must return the same object, so callers can hold the pointer while the
    // table lives.
    EXPECT_EQ(kern, math->kernInfo(5));
    EXPECT_EQ(math->kernInfo(6), nullptr);

    EXPECT_EQ(math->minConnectorOverlap(), 17);
    const GlyphConstruction* c5 = math->verticalConstruction(5);
    ASSERT_TRUE(c5);
    ASSERT_EQ(c5->variants.size(), 2u);
    EXPECT_EQ(c5->variants[1].glyph, 52);
    EXPECT_EQ(c5->variants[1].advance, 150);
    EXPECT_EQ(c5->italicsCorrection, 3);
    ASSERT_EQ(c5->parts.size(), 2u);
    EXPECT_FALSE(c5->parts[0].extender);
    EXPECT_TRUE(c5->parts[1].extender);  // flags 0x0003
    EXPECT_EQ(c5->parts[1].fullAdvance, 200);
    const GlyphConstruction* c6 = math->verticalConstruction(6);
    ASSERT_TRUE(c6);
    EXPECT_TRUE(c6->parts.empty());
    EXPECT_EQ(c6->italicsCorrection, 0);
    EXPECT_EQ(math->verticalConstruction(8), nullptr);
    // Glyph 7 has a construction in the horizontal direction only; the two coverages must not be
    // mixed.
    EXPECT_EQ(math->verticalConstruction(7), nullptr);
    EXPECT_EQ(math->horizontalConstruction(7)->parts.at(0).glyph, 60);
    EXPECT_EQ(math->horizontalConstruction(5), nullptr);
}

TEST(MathTable, DeviceTablesApplyTheGdefStore) {
    const QByteArray table = mathTable(Level::Full);
    // The region runs from 0 to a peak at 1.0, which is 16384 in 2.14 fixed point, so a delta of 5
    // counts half at coordinate 0.5 and in full at 1.0.
    const QByteArray store = itemVariationStore({0, 16384, 16384}, {5});
    // The store sits directly behind the table, which is why its offset below is table.size()
    // while the table itself is parsed at 0.
    const FontReader reader(table + store);
    auto at = [&](double coordinate) {
        auto ivs =
            std::make_shared<ItemVariationStore>(reader, table.size(), std::vector<double>{coordinate});
        return MathTable::parse(reader, 0, ivs)->constants()[MathConstant::mathLeading];
    };
    EXPECT_EQ(at(0.5), 503);  // 500 + round(2.5)
    EXPECT_EQ(at(1.0), 505);
    EXPECT_EQ(at(0.0), 500);
}

TEST(MathTable, Coverage) {
    Bytes bad;
    bad.u16(3).u16(0);
    const FontReader r(bad);
    try {
        readCoverage(r, 0);
        ADD_FAILURE();
    } catch (const FontFormatException& e) {
        EXPECT_EQ(e.message(), "Unknown coverage format 3");
    }
    Bytes ranges;
    ranges.u16(2).u16(2).u16(10).u16(11).u16(0).u16(20).u16(20).u16(1);  // second start index below length
    const FontReader r2(ranges);
    // Glyph 20 claims index 1, which glyph 11 already holds. It goes to the end of the list
    // instead of replacing 11.
    EXPECT_EQ(readCoverage(r2, 0), (std::vector<int>{10, 11, 20}));
}

// Every cut of a full MATH font either answers or fails as a FontFormatException.
TEST(MathTable, TruncationsFailCleanly) {
    const QByteArray whole = sfnt(mathFontTables(Level::Full));
    int failures = 0;
    // Any other exception type would leave the loop and fail the test. A prefix that still holds
    // everything needed may answer normally.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        try {
            auto font = OpenTypeFont::parse(whole.left(cut));
            auto math = font->math();
            if (!math) continue;
            for (int g : {5, 6, 7, 20, 40}) {
                math->italicsCorrection(g);
                math->topAccentAttachment(g);
                // Height 150 lies between the two boundaries of glyph 5, so the lookup has to
                // compare heights and not just return the first kern.
                if (auto k = math->kernInfo(g))
                    if (auto tr = k->corner(MathKernCorner::topRight)) tr->at(150);
                math->verticalConstruction(g);
                math->horizontalConstruction(g);
            }
        } catch (const FontFormatException&) {
            ++failures;
        }
    }
    // Guards against a loop that passes because no cut ever reached the error path.
    EXPECT_GT(failures, 0);
}

TEST(MathFont, AnswersInEm) {
    auto font = MathFont::create(mathFont(Level::Full, 2048));
    EXPECT_DOUBLE_EQ(font->constant(MathConstant::axisHeight), 600 / 2048.0);
    // Percentages are divided by 100 and not by the em size: constant 0 holds 100 and gives 1.0,
    // constant 55 holds 5600 and gives 56.0.
    EXPECT_DOUBLE_EQ(font->constant(u"scriptPercentScaleDown"), 1.0);
    EXPECT_DOUBLE_EQ(font->constant(u"radicalDegreeBottomRaisePercent"), 56.0);
    EXPECT_THROW(font->constant(u"noSuchPercent"), ArgumentError);
    EXPECT_DOUBLE_EQ(font->minConnectorOverlap(), 17 / 2048.0);
    // The height is passed in em and has to be turned back into 150 units before the zone is
    // chosen; the kern of 10 units then comes out in em.
    EXPECT_DOUBLE_EQ(font->kernAt(5, MathKernCorner::topRight, 150 / 2048.0), 10 / 2048.0);
    // An absent corner and a glyph without kern data both count as 0, so callers need no special
    // case.
    EXPECT_EQ(font->kernAt(5, MathKernCorner::topLeft, 0), 0);
    EXPECT_EQ(font->kernAt(6, MathKernCorner::topRight, 0), 0);
    auto stretch = font->verticalStretch(5);
    ASSERT_TRUE(stretch);
    EXPECT_DOUBLE_EQ(stretch->variants[1].second, 150 / 2048.0);
    EXPECT_DOUBLE_EQ(stretch->parts[1].fullAdvance, 200 / 2048.0);
    EXPECT_DOUBLE_EQ(stretch->italicCorrection, 3 / 2048.0);
    EXPECT_FALSE(font->verticalStretch(9));
    // No outline tables: zero ink, so a glyph without an attachment centres on half its advance.
    const GlyphMetrics& m = font->metrics(6);
    EXPECT_DOUBLE_EQ(m.advance, 500 / 2048.0);
    EXPECT_DOUBLE_EQ(m.topAccent, 250 / 2048.0);
    // Glyph 20 has an attachment of its own, which takes precedence over the centre.
    EXPECT_DOUBLE_EQ(font->metrics(20).topAccent, 1000 / 2048.0);
    EXPECT_DOUBLE_EQ(font->metrics(5).italicCorrection, 11 / 2048.0);
    EXPECT_EQ(&font->metrics(6), &font->metrics(6));
    // The font has 64 glyphs; an id beyond them gives zero metrics instead of an error.
    const GlyphMetrics& outside = font->metrics(1000);
    EXPECT_EQ(outside.advance, 0);
    EXPECT_EQ(outside.height, 0);
    EXPECT_EQ(font->scriptVariant(5, 1), 5);  // no GSUB
    EXPECT_TRUE(font->variations().empty());
    // Without variation axes there is nothing to instantiate, so the same object comes back.
    EXPECT_EQ(font->instance({{"wght", 700}}), font);
}

TEST(MathFont, MetricsFromInk) {
    // Glyph 1's ink spans x 100..300 and y 100..400, wholly above the baseline.
    auto tables = mathFontTables(Level::HeaderOnly);
    CffContent content;
    // Glyph 1 moves to (100, 100) and draws a line by (200, 300), ending at (300, 400). Glyph 0 is
    // empty.
    content.charStrings = {CharString().op(14), CharString().n(100).n(100).op(21).n(200).n(300).op(5).op(14)};
    tables.emplace_back("CFF ", cffTable(content));
    // The glyph count drops from 64 to 2 to match the two charstrings. The index relies on maxp
    // being third in basicTables.
    tables[2].second = maxp(2);
    auto font = MathFont::fromBytes(sfnt(tables));
    const GlyphMetrics& m = font->metrics(1);
    // Depth is measured downwards, so ink that starts 100 units above the baseline gives a
    // negative depth.
    EXPECT_DOUBLE_EQ(m.depth, -0.1);
    EXPECT_DOUBLE_EQ(m.height, 0.4);
    EXPECT_DOUBLE_EQ(m.inkLeft, 0.1);
    EXPECT_DOUBLE_EQ(m.inkRight, 0.3);
    // With ink and no attachment, the accent sits at the centre of the ink: (100 + 300) / 2 = 200
    // units.
    EXPECT_DOUBLE_EQ(m.topAccent, 0.2);
}

TEST(MathFont, EmbeddedFontsAreMadeOnce) {
    auto lm = MathFont::latinModern();
    EXPECT_EQ(lm, MathFont::latinModern());
    EXPECT_EQ(lm->font().familyName(), "Latin Modern Math");
    // Pins the exact embedded file; replacing the font means updating this size.
    EXPECT_EQ(lm->font().bytes().size(), 733736);
    EXPECT_NE(lm->glyph('x'), 0);
    EXPECT_GT(lm->xHeight(), 0.4);
    EXPECT_LT(lm->xHeight(), 0.5);
    auto stix = MathFont::stixTwo();
    EXPECT_EQ(stix, MathFont::stixTwo());
    EXPECT_NE(stix, lm);
    // Script-style alternates from "ssty".
    const int prime = lm->glyph(0x2032);
    const int x = lm->glyph(0x1D465);
    EXPECT_NE(lm->scriptVariant(prime, 1), prime);
    EXPECT_NE(lm->scriptVariant(prime, 2), lm->scriptVariant(prime, 1));
    EXPECT_EQ(lm->scriptVariant(prime, 0), prime);
    EXPECT_NE(lm->scriptVariant(x, 2), lm->scriptVariant(x, 1));
    // A level beyond the available alternates gives the same glyph as level 2.
    EXPECT_EQ(lm->scriptVariant(prime, 5), lm->scriptVariant(prime, 2));
}

}  // namespace
}  // namespace tovik::otf
