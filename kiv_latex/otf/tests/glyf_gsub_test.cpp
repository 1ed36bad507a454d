// TrueType outlines (contours, composites, limits), glyph variation packing and inference, and the GSUB
// reader, on tables built in code.
#include <gtest/gtest.h>

#include "kiv_latex/otf/gsub_table.h"
#include "kiv_latex/otf/gvar_p.h"
#include "kiv_latex/otf/opentype_font.h"
#include "kiv_latex/otf/tests/font_builder.h"

namespace tovik::otf {
namespace glyf_gsub_test {

using namespace testing;

// Feeds tiny hand-built tables to the outline, glyph variation and GSUB readers and compares exact
// results. For outlines, simpleGlyph and compositeGlyph encode single records, glyfFont wraps them
// into a parsed font, and this function prints the resulting path so that one string comparison
// covers verbs and coordinates. For variations, gvarTable builds the table and applied runs it
// over given points. For GSUB, gsub wraps subtables from single1 or alternate, and read returns
// the map of one feature. The helpers share no state, so each test stands alone.
QString text(const GlyphPath& path) {
    QStringList parts;
    for (const PathCommand& c : path.commands()) parts << c.toString();
    return parts.join(u' ');
}

struct Point {
    int x, y;
    // An off-curve point acts as the control point of a quadratic curve.
    bool on = true;
};

// A simple glyph with 16-bit coordinates.
QByteArray simpleGlyph(const std::vector<std::vector<Point>>& contours) {
    Bytes b;
    // The contour count is followed by the bounding box, left as four zero words.
    b.i16(int(contours.size())).zeros(8);
    // Ends are indices of last points, so counting starts at -1: contours of 3 and 2 points give 2
    // and 4.
    int end = -1;
    for (const auto& c : contours) b.u16(quint32(end += int(c.size())));
    // The length of the hinting instructions, of which there are none.
    b.u16(0);
    std::vector<Point> all;
    for (const auto& c : contours) all.insert(all.end(), c.begin(), c.end());
    // Only the on-curve bit is ever set. With the short and same bits clear, each coordinate is a
    // full signed 16-bit delta.
    for (const Point& p : all) b.u8(p.on ? 1 : 0);
    int x = 0, y = 0;
    // Coordinates are stored as differences from the previous point, across contour borders too: x
    // values 0, 100, 50 are written as 0, 100, -50. All x deltas come before all y deltas, hence
    // two loops.
    for (const Point& p : all) b.i16(p.x - x), x = p.x;
    for (const Point& p : all) b.i16(p.y - y), y = p.y;
    return b;
}

struct Component {
    int glyph;
    // Offsets by default. With extraFlags set to 0 the same two words are read as point numbers.
    int dx, dy;
    double scale = 1;
    quint32 extraFlags = 0x0002;  // ARGS_ARE_XY_VALUES
};

QByteArray compositeGlyph(const std::vector<Component>& parts) {
    Bytes b;
    b.i16(-1).zeros(8);
    for (size_t i = 0; i < parts.size(); ++i) {
        const Component& c = parts[i];
        // 0x0001 makes the arguments 16-bit words, 0x0020 says another component follows and so
        // must be clear on the last, and 0x0008 announces the single scale written below.
        quint32 flags =
            0x0001 | c.extraFlags | (i + 1 < parts.size() ? 0x0020 : 0) | (c.scale != 1 ? 0x0008 : 0);
        b.u16(flags).u16(quint32(c.glyph)).i16(c.dx).i16(c.dy);
        // The scale is a signed 2.14 fixed-point number, so 0.5 becomes 8192 and 1.5 becomes
        // 24576. Values of 2 and above do not fit.
        if (c.scale != 1) b.i16(int(c.scale * 16384));
    }
    return b;
}

// A glyph's index in the list is its glyph id, which is what components refer to.
std::shared_ptr<OpenTypeFont> glyfFont(const std::vector<QByteArray>& glyphs) {
    const int n = int(glyphs.size());
    auto tables = basicTables(n);
    // Replaces the head table, which basicTables puts first, with one that selects 32-bit loca
    // offsets. Those are stored unhalved, so records of odd length need no padding.
    tables[0].second = head(1000, 1);
    Bytes glyf, loca;
    for (const QByteArray& g : glyphs) {
        loca.u32(quint32(glyf.size()));
        glyf.raw(g);
    }
    // The table has one offset more than there are glyphs, because a length is the difference of
    // two neighbours. An empty record gives two equal offsets.
    loca.u32(quint32(glyf.size()));
    tables.emplace_back("glyf", glyf);
    tables.emplace_back("loca", loca);
    return OpenTypeFont::parse(sfnt(tables));
}

TEST(Glyf, Contours) {
    auto font = glyfFont({
        simpleGlyph({{{0, 0}, {100, 0}, {50, 100}}}),
        simpleGlyph({{{5, 5}}}),
        simpleGlyph({{{0, 100, false}, {100, 0, false}, {0, -100, false}, {-100, 0, false}}}),
        simpleGlyph({{{0, 0, false}, {10, 10, false}, {20, 0}}}),
        simpleGlyph({}),
        QByteArray(),
    });
    // The closing line back to the start is written out before the close command.
    EXPECT_EQ(text(font->outline(0)), "M0.0,0.0 L100.0,0.0 L50.0,100.0 L0.0,0.0 Z");
    EXPECT_EQ(text(font->outline(1)), "M5.0,5.0 L5.0,5.0 Z");
    // With no on-curve point the path starts at the midpoint of the first two, (0, 100) and (100,
    // 0), which is (50, 50). Each later pair of controls also meets at its midpoint.
    EXPECT_EQ(text(font->outline(2)),
              "M50.0,50.0 Q100.0,0.0 50.0,-50.0 Q0.0,-100.0 -50.0,-50.0 Q-100.0,0.0 -50.0,50.0 Q0.0,100.0 "
              "50.0,50.0 Z");
    // The path starts at the on-curve point although it is listed last, then wraps round. The two
    // controls (0, 0) and (10, 10) meet at (5, 5).
    EXPECT_EQ(text(font->outline(3)), "M20.0,0.0 Q0.0,0.0 5.0,5.0 Q10.0,10.0 20.0,0.0 Z");
    // Three ways to have no outline: zero contours, a record of zero length, and glyph id 6, which
    // is past the six glyphs. None of them throws.
    EXPECT_TRUE(font->outline(4).isEmpty());
    EXPECT_TRUE(font->outline(5).isEmpty());
    EXPECT_TRUE(font->outline(6).isEmpty());
}

TEST(Glyf, ShortLocaOffsetsAreHalved) {
    auto tables = basicTables(1);
    Bytes loca;
    // Stored 10 and 20 mean bytes 20 to 40, which is where the glyph begins after 20 bytes of
    // filler. Reading the offsets unhalved would land in the zeros.
    loca.u16(10).u16(20);
    Bytes glyf;
    glyf.zeros(20).raw(simpleGlyph({{{1, 2}}})).zeros(8);
    tables.emplace_back("glyf", glyf);
    tables.emplace_back("loca", loca);
    EXPECT_EQ(text(OpenTypeFont::parse(sfnt(tables))->outline(0)), "M1.0,2.0 L1.0,2.0 Z");
}

TEST(Glyf, Composites) {
    const QByteArray c = simpleGlyph({{{0, 0}, {10, 0}, {0, 10}}});
    auto font = glyfFont({
        c,                                       // 0: C
        compositeGlyph({{0, 100, 0, 0.5}}),      // 1: C halved, then right by 100
        compositeGlyph({{0, 5, 0}}),             // 2: B places C at (5, 0)
        compositeGlyph({{2, 10, 0, 1.5}}),       // 3: A places B at scale 1.5, offset (10, 0)
        compositeGlyph({{4, 0, 0}, {0, 1, 1}}),  // 4: itself, then C
        compositeGlyph({{0, 77, 77, 1, 0}}),     // 5: point-number arguments place C at (0, 0)
    });
    // The offset is not scaled: C's corner (10, 0) becomes (5, 0) and then (105, 0).
    EXPECT_EQ(text(font->outline(1)), "M100.0,0.0 L105.0,0.0 L100.0,5.0 L100.0,0.0 Z");
    // The inner offset is scaled by the outer component. C's corner (10, 0) moves to (15, 0) in B,
    // and then 15 * 1.5 + 10 gives 32.5.
    EXPECT_EQ(text(font->outline(3)), "M17.5,0.0 L32.5,0.0 L17.5,15.0 L17.5,0.0 Z");
    // The reference to itself adds nothing, and the component after it is still drawn, once.
    EXPECT_EQ(text(font->outline(4)), "M1.0,1.0 L11.0,1.0 L1.0,11.0 L1.0,1.0 Z");
    EXPECT_EQ(text(font->outline(5)), "M0.0,0.0 L10.0,0.0 L0.0,10.0 L0.0,0.0 Z");
}

TEST(Glyf, NestingStopsEightLevelsDown) {
    // Glyph k places glyph k + 1; the last is a simple glyph.
    auto chain = [](int composites) {
        std::vector<QByteArray> glyphs;
        for (int k = 0; k < composites; ++k) glyphs.push_back(compositeGlyph({{k + 1, 0, 0}}));
        glyphs.push_back(simpleGlyph({{{1, 1}}}));
        return glyfFont(glyphs);
    };
    // With eight composites the simple glyph sits eight levels below glyph 0 and is drawn. One
    // more level gives an empty outline rather than an exception.
    EXPECT_FALSE(chain(8)->outline(0).isEmpty());
    EXPECT_TRUE(chain(9)->outline(0).isEmpty());
}

TEST(Glyf, ByteArgumentsAreSigned) {
    Bytes b;
    // Flag 0x0001 is clear, so the arguments are single bytes: 0xFF is -1 and 0x80 is -128.
    b.i16(-1).zeros(8).u16(0x0002).u16(1).u8(0xFF).u8(0x80);
    auto font = glyfFont({b, simpleGlyph({{{0, 0}}})});
    EXPECT_EQ(text(font->outline(0)), "M-1.0,-128.0 L-1.0,-128.0 Z");
}

TEST(Glyf, ContourEndsPastThePointListAreRejected) {
    // Ends 5 then 2: the point count is 3, so the first contour would read past it.
    Bytes b;
    b.i16(2).zeros(8).u16(5).u16(2).u16(0).u8(1).u8(1).u8(1).i16(0).i16(1).i16(1).i16(0).i16(1).i16(1);
    auto font = glyfFont({b});
    // The font itself parses; the error comes only when the outline is asked for.
    EXPECT_THROW(font->outline(0), FontFormatException);
    // Non-increasing ends that stay inside the list draw what lies inside.
    Bytes ok;
    // Ends 2, 1, 2 again mean three points. The first contour takes points 0 to 2, the second
    // would run from 3 to 1 and draws nothing, and the third starts after end 1 and holds just
    // point 2.
    ok.i16(3).zeros(8).u16(2).u16(1).u16(2).u16(0).u8(1).u8(1).u8(1).i16(0).i16(1).i16(1).i16(0).i16(1).i16(
        1);
    EXPECT_EQ(text(glyfFont({ok})->outline(0)), "M0.0,0.0 L1.0,1.0 L2.0,2.0 L0.0,0.0 Z M2.0,2.0 L2.0,2.0 Z");
}

// A gvar over one axis for one glyph, with one tuple (embedded peak) and optional private points.
QByteArray gvarTable(int peak, const QByteArray& serialized, bool privatePoints, int axisCount = 1,
                     std::optional<std::pair<int, int>> intermediate = std::nullopt) {
    Bytes data;
    // Size and flags take 4 bytes, and the peak takes 2 per axis. An intermediate region adds a
    // start and an end, so one axis needs 6 or 10 bytes.
    const int headerSize = 4 + 2 * axisCount * (intermediate ? 3 : 1);
    data.u16(1).u16(4 + quint32(headerSize));
    // 0x8000 marks a peak stored in the tuple itself, 0x4000 an intermediate region, and 0x2000
    // point numbers that belong to this tuple alone.
    data.u16(quint32(serialized.size()))
        .u16(0x8000 | (intermediate ? 0x4000 : 0) | (privatePoints ? 0x2000 : 0));
    data.i16(peak);
    if (intermediate) data.i16(intermediate->first).i16(intermediate->second);
    data.raw(serialized);
    Bytes g;
    // There are no shared tuples, and the flag word 1 selects 32-bit offsets. The header is 20
    // bytes and the two offsets written next take 8, so the glyph data begins at 28.
    g.u16(1).u16(0).u16(quint32(axisCount)).u16(0).u32(24).u16(1).u16(1).u32(28);
    g.u32(0).u32(quint32(data.size())).raw(data);
    return g;
}

// The points are taken by value and changed in place, then returned. The coordinate is normalised,
// with the axis default at 0. An empty ends list stands for a composite.
std::pair<std::vector<double>, std::vector<double>> applied(const QByteArray& gvar, double coordinate,
                                                            std::vector<double> xs, std::vector<double> ys,
                                                            const std::vector<int>& ends) {
    GlyphVariations variations(FontReader(gvar), 0, {coordinate});
    variations.apply(0, xs, ys, ends);
    return {xs, ys};
}

TEST(GlyphVariations, ScalarsAndAllPoints) {
    // All points (no point list): x deltas 10, 20; y deltas -2, -4 (8-bit runs).
    Bytes deltas;
    // The low six bits of a control byte hold the run length minus one, so 0x01 announces two
    // 8-bit deltas.
    deltas.u8(0x01).u8(10).u8(20).u8(0x01).u8(quint32(-2) & 0xFF).u8(quint32(-4) & 0xFF);
    const QByteArray gvar = gvarTable(8192, deltas, false);
    // The peak 8192 is 0.5, so at 0.25 the scalar is one half and the x deltas 10 and 20 become 5
    // and 10.
    auto [x1, y1] = applied(gvar, 0.25, {0, 0}, {0, 0}, {1});
    EXPECT_EQ(x1, (std::vector<double>{5, 10}));
    EXPECT_EQ(y1, (std::vector<double>{-1, -2}));
    // A coordinate on the other side of 0 from the peak gets no share of the deltas.
    EXPECT_EQ(applied(gvar, -0.25, {0, 0}, {0, 0}, {1}).first, (std::vector<double>{0, 0}));
    // An intermediate region (0.2, 0.5, 0.8): 0.5 at 0.65, 0 at 0.8.
    const QByteArray mid = gvarTable(8192, deltas, false, 1, std::pair{3277, 13107});
    // Past the peak the scalar falls as (0.8 - 0.65) / (0.8 - 0.5) = 0.5. The 2.14 bounds only
    // approximate 0.2 and 0.8, hence the tolerance.
    EXPECT_NEAR(applied(mid, 0.65, {0, 0}, {0, 0}, {1}).first[0], 5, 1e-3);
    EXPECT_EQ(applied(mid, 0.8, {0, 0}, {0, 0}, {1}).first[0], 0);
}

TEST(GlyphVariations, PackedRuns) {
    // Private points 0x81 0x02 (258) are too many here; instead: 2 points as one 16-bit run.
    Bytes points;
    // The leading 2 is the number of points. In 0x81 the high bit means 16-bit values and the rest
    // means two of them. Each value is a step from the previous point number.
    points.u8(2).u8(0x81).u16(0).u16(2);  // points 0 and 2
    // x deltas: a 16-bit run of two (10, 30); y: a zero run of two.
    points.u8(0x41).i16(10).i16(30).u8(0x81);
    const QByteArray gvar = gvarTable(16384, points, true);
    // Inference between touched 0 and 2 of a three-point contour.
    EXPECT_EQ(applied(gvar, 1, {0, 50, 100}, {0, 0, 0}, {2}).first, (std::vector<double>{10, 70, 130}));
    // At 150 the point lies outside the touched range, so it takes the whole delta of the nearer
    // end, 30, and nothing is extrapolated.
    EXPECT_EQ(applied(gvar, 1, {0, 150, 100}, {0, 0, 0}, {2}).first, (std::vector<double>{10, 180, 130}));
    // Equal reference coordinates with different deltas give 0.
    EXPECT_EQ(applied(gvar, 1, {7, 50, 7}, {0, 0, 0}, {2}).first, (std::vector<double>{17, 50, 37}));
    // Without contours (composites) only the listed points move.
    EXPECT_EQ(applied(gvar, 1, {0, 50, 100}, {0, 0, 0}, {}).first, (std::vector<double>{10, 50, 130}));
    // One touched point moves its whole contour; the phantom points after the contours do not move.
    Bytes one;
    // One point, number 1, then an x run with the single delta 4 and a y run of one zero.
    one.u8(1).u8(0x00).u8(1).u8(0x00).u8(4).u8(0x80);
    const QByteArray g1 = gvarTable(16384, one, true);
    EXPECT_EQ(applied(g1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}, {2}).first, (std::vector<double>{4, 4, 4, 0}));
}

// ---- GSUB

struct Lookup {
    // The tests use 1 for single, 3 for alternate and 7 for extension lookups. Each lookup has
    // exactly one subtable.
    int type;
    QByteArray subtable;
};

QByteArray gsub(const std::vector<std::pair<const char*, std::vector<int>>>& features,
                const std::vector<Lookup>& lookups) {
    Bytes featureList;
    featureList.u16(quint32(features.size()));
    // Offsets count from the start of the feature list: 2 bytes for the count and 6 per record, so
    // with one feature its table starts at 8.
    quint32 at = 2 + 6 * quint32(features.size());
    for (const auto& [tag, indices] : features) {
        featureList.tag(tag).u16(at);
        at += 4 + 2 * quint32(indices.size());
    }
    for (const auto& f : features) {
        featureList.u16(0).u16(quint32(f.second.size()));
        for (int i : f.second) featureList.u16(quint32(i));
    }
    Bytes lookupList;
    lookupList.u16(quint32(lookups.size()));
    at = 2 + 2 * quint32(lookups.size());
    for (const Lookup& l : lookups) {
        lookupList.u16(at);
        // Type, flag, subtable count and one offset make 8 bytes, and the subtable follows
        // directly. That is why the offset written below is 8.
        at += 8 + quint32(l.subtable.size());
    }
    for (const Lookup& l : lookups) lookupList.u16(quint32(l.type)).u16(0).u16(1).u16(8).raw(l.subtable);
    Bytes b;
    // The script list offset is 0, so features are found by tag alone. The header is 10 bytes
    // long, which places the feature list at 10.
    b.u32(0x00010000).u16(0).u16(10).u16(10 + quint32(featureList.size())).raw(featureList).raw(lookupList);
    return b;
}

QByteArray single1(const std::vector<int>& glyphs, int delta) {
    Bytes b;
    // The coverage table begins at byte 6, right after the delta, and lists the glyphs one by one.
    b.u16(1).u16(6).i16(delta).u16(1).u16(quint32(glyphs.size()));
    for (int g : glyphs) b.u16(quint32(g));
    return b;
}

QByteArray alternate(int glyph, const std::vector<int>& alternates) {
    Bytes b;
    // The header takes 8 bytes and the one-glyph coverage 6, which puts the alternate set at 14.
    b.u16(1).u16(8).u16(1).u16(14).u16(1).u16(1).u16(quint32(glyph)).u16(quint32(alternates.size()));
    for (int a : alternates) b.u16(quint32(a));
    return b;
}

// Returns a copy, because feature() gives a reference and the table it was asked from ends with
// this function.
SubstitutionMap read(const QByteArray& table, const char* tag = "ssty") {
    GsubTable t(FontReader(table), 0, {});
    return t.feature(QString::fromLatin1(tag));
}

TEST(Gsub, LookupsInOrderOfFirstAppearance) {
    // Lookup 0 maps 1 -> 11, lookup 1 maps 1 -> 21 and 2 -> 22, lookup 2 maps 2 -> 32 and 3 -> 33.
    const std::vector<Lookup> lookups{
        {1, single1({1}, 10)}, {1, single1({1, 2}, 20)}, {1, single1({2, 3}, 30)}};
    // The two "ssty" records merge to the lookup order 2, 1, 0. The first lookup to map a glyph
    // wins: 2 gets 32 from lookup 2, so lookup 1 adds only 1 -> 21, and lookup 0 comes too late
    // for glyph 1.
    const auto map = read(gsub({{"ssty", {2, 1}}, {"ssty", {1, 0}}, {"smcp", {0}}}, lookups));
    EXPECT_EQ(map, (SubstitutionMap{{1, {21}}, {2, {32}}, {3, {33}}}));
}

TEST(Gsub, SingleAlternateAndExtension) {
    // The sum wraps at 16 bits: 1 - 3 gives 65534.
    EXPECT_EQ(read(gsub({{"ssty", {0}}}, {{1, single1({1, 10}, -3)}})),
              (SubstitutionMap{{1, {65534}}, {10, {7}}}));
    EXPECT_EQ(read(gsub({{"ssty", {0}}}, {{3, alternate(5, {6, 7})}})), (SubstitutionMap{{5, {6, 7}}}));
    // An empty alternate set still leaves an entry for the glyph, with an empty list.
    EXPECT_EQ(read(gsub({{"ssty", {0}}}, {{3, alternate(5, {})}})), (SubstitutionMap{{5, {}}}));
    Bytes extension;
    // The extension names the real type, 1, and a 32-bit offset from its own start. Its header is
    // 8 bytes, so the wrapped subtable follows at once.
    extension.u16(1).u16(1).u32(8).raw(single1({4}, 1));
    EXPECT_EQ(read(gsub({{"ssty", {0}}}, {{7, extension}})), (SubstitutionMap{{4, {5}}}));
    Bytes loop;
    // An extension that names type 7 again is not followed and yields nothing.
    loop.u16(1).u16(7).u32(8).raw(single1({4}, 1));
    EXPECT_TRUE(read(gsub({{"ssty", {0}}}, {{7, loop}})).empty());
}

TEST(Gsub, UnknownTagsAndFaults) {
    const QByteArray table = gsub({{"ssty", {0, 1}}}, {{1, single1({1}, 1)}, {1, single1({2}, 1)}});
    GsubTable t(FontReader(table), 0, {});
    const SubstitutionMap& none = t.feature(QStringLiteral("zzzz"));
    EXPECT_TRUE(none.empty());
    // A second request returns the same object, so even an empty result is remembered.
    EXPECT_EQ(&none, &t.feature(QStringLiteral("zzzz")));
    // Cutting the last lookup keeps what the first gave, without an error.
    EXPECT_EQ(read(table.left(table.size() - 4)), (SubstitutionMap{{1, {2}}}));
    // Format 2 coverage ranges are appended without gaps.
    Bytes f2;
    f2.u16(2).u16(6 + 6 * 2).u16(6);
    for (int g : {100, 101, 102, 103, 104, 105}) f2.u16(quint32(g));
    // The second range claims start index 5, yet glyph 7 gets 103, the fourth substitute:
    // positions are counted on from the first range's three glyphs, and the stored index is not
    // used.
    f2.u16(2).u16(2).u16(1).u16(3).u16(0).u16(7).u16(9).u16(5);
    EXPECT_EQ(read(gsub({{"ssty", {0}}}, {{1, f2}})),
              (SubstitutionMap{{1, {100}}, {2, {101}}, {3, {102}}, {7, {103}}, {8, {104}}, {9, {105}}}));
}

}  // namespace glyf_gsub_test
}  // namespace tovik::otf
