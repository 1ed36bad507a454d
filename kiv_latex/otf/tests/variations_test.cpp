// Variable fonts: axes, normalisation, item variation stores, feature variation conditions, and the
// fixture fonts made by scripts/gen-otf-fixtures.py against fontTools at set axis values.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "kiv_latex/otf/tests/test_dir.h"
#include "kiv_latex/otf/gsub_table.h"
#include "kiv_latex/otf/opentype_font.h"
#include "kiv_latex/otf/tests/font_builder.h"
#include "kiv_latex/otf/variations.h"

namespace tovik::otf {
namespace {

using namespace testing;

// Builds an fvar table from a 16-byte header, 20-byte axis records and no named instances. Each
// entry of axes is minimum, default and maximum in that order, stored as 16.16 fixed point. The
// tags string must hold four characters per axis; the default covers two axes, so a third needs a
// longer string.
QByteArray fvar(const std::vector<std::array<double, 3>>& axes, const char* tags = "wghtwdth") {
    Bytes b;
    b.u16(1).u16(0).u16(16).u16(2).u16(quint32(axes.size())).u16(20).u16(0).u16(8);
    for (size_t i = 0; i < axes.size(); ++i) {
        b.raw(QByteArray(tags + 4 * i, 4));
        for (double v : axes[i]) b.u32(quint32(qint32(v * 65536)));
        b.u16(0).u16(0);
    }
    return b;
}

// Builds a version 1 avar with one segment map per entry of maps. The pairs are raw 2.14 integers,
// so 16384 stands for 1.0. The number of maps is written as the axis count, which lets a test make
// it disagree with fvar on purpose.
QByteArray avar(const std::vector<std::vector<std::pair<int, int>>>& maps) {
    Bytes b;
    b.u16(1).u16(0).u16(0).u16(quint32(maps.size()));
    for (const auto& m : maps) {
        b.u16(quint32(m.size()));
        for (auto [from, to] : m) b.i16(from).i16(to);
    }
    return b;
}

// Parses a font made of the basic tables plus the given ones, so each test supplies just the
// variation tables it is about.
std::shared_ptr<OpenTypeFont> variable(std::vector<Table> extra) {
    auto tables = basicTables(2);
    for (auto& t : extra) tables.push_back(std::move(t));
    return OpenTypeFont::parse(sfnt(tables));
}

TEST(Variations, Normalisation) {
    auto font = variable({{"fvar", fvar({{100, 400, 900}, {100, 100, 200}})}});
    auto axes = font->axes();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].toString(),
              QString("FontAxis(wght, 100.0") + QChar(0x2026) + "400.0" + QChar(0x2026) + "900.0)");
    // The reader is built directly on the parsed font's fvar offset, without avar, so the plain
    // normalisation is visible before any segment map changes it.
    FontVariationAxes reader(font->reader(), *font->tableOffset("fvar"), std::nullopt,
                             [](int) { return std::nullopt; });
    // Each side of the default is scaled on its own: 650 gives (650 - 400) / 500 = 0.5, while 250
    // gives -(400 - 250) / 300 = -0.5. The value 1000 is clamped to 900 first and so gives 1.
    struct Case {
        double value, expected;
    } cases[] = {{400, 0}, {100, -1}, {900, 1}, {650, 0.5}, {1000, 1}, {250, -0.5}};
    for (auto c : cases) EXPECT_DOUBLE_EQ(reader.normalize({{"wght", c.value}})[0], c.expected) << c.value;
    EXPECT_DOUBLE_EQ(reader.normalize({{"wdth", 50}})[1], 0);  // default equals minimum
    // Axes absent from the request stay at their default, and the result still has one entry per
    // fvar axis.
    EXPECT_EQ(reader.normalize({}), (std::vector<double>{0, 0}));
}

TEST(Variations, AvarSegmentMaps) {
    auto font =
        variable({{"fvar", fvar({{100, 400, 900}, {100, 100, 200}})},
                  {"avar", avar({{{-16384, -16384}, {0, 0}, {8192, 12288}, {16384, 16384}}, {{0, 100}}})}});
    // Two maps for two axes, so the counts agree and avar is used.
    FontVariationAxes axes(font->reader(), *font->tableOffset("fvar"), font->tableOffset("avar"),
                           [](int) { return std::nullopt; });
    // The weight 525 normalises to 0.25, or 4096 in 2.14 units. That lies halfway between the
    // pairs (0, 0) and (8192, 12288), so it maps to 6144.
    const auto c = axes.normalize({{"wght", 400 + 0.25 * 500}, {"wdth", 100}});
    EXPECT_DOUBLE_EQ(c[0], 6144 / 16384.0);
    EXPECT_DOUBLE_EQ(c[1], 100 / 16384.0);  // a single pair shifts every coordinate
    // An avar whose axis count differs from fvar's is ignored.
    auto other = variable({{"fvar", fvar({{100, 400, 900}})}, {"avar", avar({{{0, 100}}, {{0, 100}}})}});
    // If the maps were applied despite the mismatch, the first one would shift the default weight
    // to 100 / 16384 instead of 0.
    FontVariationAxes ignored(other->reader(), *other->tableOffset("fvar"), other->tableOffset("avar"),
                              [](int) { return std::nullopt; });
    EXPECT_EQ(ignored.normalize({{"wght", 400}})[0], 0);
}

// Pins which requests share one font object. Requests are equal when they lead to the same
// location, whether an axis is left out or given its default value, and an instance answers
// further requests the way its root does.
TEST(Variations, InstancesAreCachedOnTheRoot) {
    auto font = variable({{"fvar", fvar({{100, 400, 900}, {100, 100, 200}})}});
    EXPECT_EQ(font->instance({}), font);
    // A request that lands on the default location gives back the root itself, not a new instance.
    EXPECT_EQ(font->instance({{"wght", 400}}), font);
    auto a = font->instance({{"wght", 650}});
    EXPECT_NE(a, font);
    EXPECT_EQ(font->instance({{"wght", 650.0}, {"wdth", 100}}), a);
    // Asking an instance for its own location must not build a second object on top of it.
    EXPECT_EQ(a->instance({{"wght", 650}}), a);
    EXPECT_EQ(a->coordinates(), (std::vector<double>{0.5, 0}));
    const AxisValueList expected{{"wght", 650}, {"wdth", 100}};
    // The reported values list both axes in fvar order, with wdth filled in from its default
    // although the request named wght alone.
    EXPECT_EQ(a->variations(), expected);
    auto plain = OpenTypeFont::parse(sfnt(basicTables(1)));
    EXPECT_TRUE(plain->axes().empty());
    EXPECT_TRUE(plain->variations().empty());
    // Without fvar there is nothing to vary, so a requested weight is ignored and the same font
    // comes back.
    EXPECT_EQ(plain->instance({{"wght", 700}}), plain);
}

TEST(ItemVariationStore, RegionScalars) {
    // The store holds a single delta of 100, so dividing the result by 100 leaves the scalar of
    // its one region at the given coordinate. The region is start, peak and end in 2.14 integers.
    auto scalar = [](std::array<int, 3> region, double at) {
        const QByteArray store = itemVariationStore(region, {100});
        ItemVariationStore ivs(FontReader(store), 0, {at});
        return ivs.delta(0) / 100;
    };
    // With start 0, peak 0.5 and end 1, the scalar is a tent: 1 at the peak, (0.25 - 0) / (0.5 -
    // 0) = 0.5 on the way up, (1 - 0.75) / (1 - 0.5) = 0.5 on the way down, and 0 at the end
    // itself.
    EXPECT_DOUBLE_EQ(scalar({0, 8192, 16384}, 0.5), 1);
    EXPECT_DOUBLE_EQ(scalar({0, 8192, 16384}, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(scalar({0, 8192, 16384}, 0.75), 0.5);
    EXPECT_DOUBLE_EQ(scalar({0, 8192, 16384}, 1), 0);
    EXPECT_DOUBLE_EQ(scalar({-8192, 8192, 16384}, 0.25), 1);  // crosses zero: the axis is ignored...
    EXPECT_DOUBLE_EQ(scalar({0, 0, 0}, 0.3), 1);              // ...as is a zero peak
    const QByteArray store = itemVariationStore({-8192, 8192, 16384}, {100});
    ItemVariationStore atZero(FontReader(store), 0, {0.0});
    EXPECT_EQ(atZero.delta(0), 0);  // ...but a zero coordinate is tested first
    // An empty coordinate list means the default location: deltas are 0, yet regionScalars still
    // has one zero for each region of the subtable, so its length can be relied on.
    ItemVariationStore none(FontReader(store), 0, {});
    EXPECT_EQ(none.delta(0), 0);
    EXPECT_EQ(none.regionScalars(0), std::vector<double>{0});
    // The store has one data subtable, so index 1 is out of range and counts no regions.
    EXPECT_EQ(none.regionCount(1), 0);
    ItemVariationStore some(FontReader(store), 0, {0.5});
    EXPECT_EQ(some.delta(ItemVariationStore::kNoVariationIndex), 0);
    EXPECT_EQ(some.delta(1), 0);  // inner index past the item count
    // The high 16 bits select the data subtable, so this asks for subtable 1, which does not
    // exist.
    EXPECT_EQ(some.delta(0x10000), 0);
    // 8-bit deltas are signed.
    ItemVariationStore negative(FontReader(itemVariationStore({0, 16384, 16384}, {0xFF})), 0, {1.0});
    EXPECT_EQ(negative.delta(0), -1);
}

// A hand-built store whose row mixes column widths. The region list starts at 12 and takes 4 + 2 *
// 6 = 16 bytes, which puts the data subtable at 28.
TEST(ItemVariationStore, LongWords) {
    Bytes b;
    b.u16(1).u32(12).u16(1).u32(12 + 16);
    b.u16(1).u16(2).i16(0).i16(16384).i16(16384).i16(0).i16(16384).i16(16384);
    // In 0x8001 the top bit selects the wide sizes and the low bits give one wide column, so the
    // row is a 32-bit -100000 followed by a 16-bit -3. Both regions peak at the coordinate 1.0, so
    // the deltas add up unscaled to -100003.
    b.u16(1).u16(0x8001).u16(2).u16(0).u16(1).u32(quint32(-100000)).i16(-3);
    ItemVariationStore ivs(FontReader(b), 0, {1.0});
    EXPECT_EQ(ivs.delta(0), -100003);
}

TEST(DeltaSetIndexMap, EntriesAndClamping) {
    Bytes b;
    // Entry format 0x11 means 2-byte entries with 2 bits for the inner index. The entries are 6,
    // binary 110, and 1.
    b.u8(0).u8(0x11).u16(2).u16(0x0006).u16(0x0001);
    const FontReader r(b);
    EXPECT_EQ(deltaSetIndex(r, 0, 0), 0x10002u);  // entry 6: outer 1, inner 2
    EXPECT_EQ(deltaSetIndex(r, 0, 99), 1u);       // past the end: the last entry
    Bytes empty;
    // Format 1 has a 32-bit entry count. With a count of zero there is no last entry to fall back
    // on, so the result is the no-variation index.
    empty.u8(1).u8(0).u32(0);
    EXPECT_EQ(deltaSetIndex(FontReader(empty), 0, 0), ItemVariationStore::kNoVariationIndex);
}

// A GSUB with FeatureVariations whose one record has the given condition set.
QByteArray gsubWithConditions(const QByteArray& conditions, bool nullSubstitution = false) {
    // Header (minor version 1), empty script/feature/lookup lists, FeatureVariations at 14.
    Bytes b;
    // These fields add up to 14 bytes, which is why the FeatureVariations offset is 14 and its
    // bytes can simply be appended.
    b.u16(1).u16(1).u16(0).u16(0).u16(0).u32(14);
    const int v = 14;
    Bytes fv;
    // The condition set offset is 16 because the 8-byte header and one 8-byte record come first;
    // the substitution table follows the conditions. Both offsets count from the start of
    // FeatureVariations, and a zero one marks the substitution as absent.
    fv.u16(1).u16(0).u32(1).u32(16).u32(nullSubstitution ? 0 : quint32(16 + conditions.size()));
    fv.raw(conditions);
    // FeatureTableSubstitution: feature 3 -> a table at +20, twice for feature 4 (the second wins).
    fv.u16(1).u16(0).u16(3).u16(3).u32(100).u16(4).u32(200).u16(4).u32(300);
    (void)v;
    return b.bytes() + fv.bytes();
}

// Packs conditions behind a count and 32-bit offsets measured from the start of the set. The first
// condition therefore sits at 2 + 4 * n, which is 6 for a single condition.
QByteArray conditionSet(const std::vector<QByteArray>& conditions) {
    Bytes b;
    b.u16(quint32(conditions.size()));
    quint32 offset = 2 + 4 * quint32(conditions.size());
    for (const QByteArray& c : conditions) {
        b.u32(offset);
        offset += quint32(c.size());
    }
    for (const QByteArray& c : conditions) b.raw(c);
    return b;
}

// A format 1 condition: the axis coordinate must lie between lo and hi, both ends included.
QByteArray axisRange(double lo, double hi, int axis = 0) {
    Bytes b;
    b.u16(1).u16(quint32(axis)).i16(int(lo * 16384)).i16(int(hi * 16384));
    return b;
}

// Builds a condition that combines others: format 3 is "and", 4 is "or" and 5 is "not". Child
// offsets are 24 bits wide and count from the start of this condition. A "not" has no count byte,
// so its single child starts at byte 5; the others start their children at 3 + 3 * n.
QByteArray nested(int format, const std::vector<QByteArray>& subs) {
    Bytes b;
    b.u16(quint32(format));
    if (format == 5) {
        b.u24(5).raw(subs.at(0));
        return b;
    }
    b.u8(quint32(subs.size()));
    quint32 offset = 3 + 3 * quint32(subs.size());
    for (const QByteArray& s : subs) {
        b.u24(offset);
        offset += quint32(s.size());
    }
    for (const QByteArray& s : subs) b.raw(s);
    return b;
}

TEST(FeatureVariations, Conditions) {
    // Evaluates one condition set at the given coordinates with no GDEF store. A non-empty map
    // means the record matched.
    auto run = [](const QByteArray& set, std::vector<double> coords, bool nullSub = false) {
        const QByteArray gsub = gsubWithConditions(set, nullSub);
        return featureVariationSubstitutions(FontReader(gsub), 0, coords, nullptr);
    };
    const auto matched = run(conditionSet({axisRange(0.5, 1)}), {0.5});
    ASSERT_EQ(matched.size(), 2u);
    // The table offsets are 100 for feature 3 and 300 for feature 4, both from the same base, so
    // the difference is 200. It would be 100 had the first record for feature 4 been kept.
    EXPECT_EQ(matched.at(4) - matched.at(3), 200);  // the later record for feature 4 wins
    EXPECT_EQ(run(conditionSet({axisRange(0.5, 1)}), {1}).size(), 2u);
    EXPECT_TRUE(run(conditionSet({axisRange(0.5, 1)}), {0.4}).empty());
    EXPECT_TRUE(run(conditionSet({axisRange(-1, -0.5)}), {}).empty());
    EXPECT_EQ(run(conditionSet({axisRange(-1, 0.5)}), {}).size(), 2u);  // missing coordinates are 0
    // The conditions hold here, but the record has no substitution table, so there is nothing to
    // replace.
    EXPECT_TRUE(run(conditionSet({axisRange(0.5, 1)}), {0.5}, true).empty());
    EXPECT_EQ(run(conditionSet({nested(5, {axisRange(0.5, 1)})}), {0.1}).size(), 2u);
    // An "and" without children holds and an "or" without children does not.
    EXPECT_EQ(run(conditionSet({nested(3, {})}), {0.1}).size(), 2u);
    EXPECT_TRUE(run(conditionSet({nested(4, {})}), {0.1}).empty());
    // Depth: a not-chain 16 deep below the set still evaluates, 17 deep counts as false.
    auto chain = [](int depth) {
        QByteArray c = axisRange(-1, 1);
        // Each wrapper is a format 3 node with one child, so the result of the leaf passes up
        // unchanged and shows whether the leaf was evaluated or cut off.
        for (int i = 0; i < depth; ++i) c = nested(3, {c});
        return c;
    };
    EXPECT_EQ(run(conditionSet({chain(16)}), {}).size(), 2u);  // the leaf at depth 16 holds
    EXPECT_TRUE(run(conditionSet({chain(17)}), {}).empty());   // at depth 17 it counts as false
    // A variation-value condition without a GDEF store compares its default value.
    Bytes value;
    value.u16(2).i16(0).u32(0);
    EXPECT_TRUE(run(conditionSet({value}), {0.5}).empty());
    // A truncated table gives the empty map.
    const QByteArray whole = gsubWithConditions(conditionSet({axisRange(0.5, 1)}));
    EXPECT_TRUE(
        featureVariationSubstitutions(FontReader(whole.left(whole.size() - 4)), 0, {0.5}, nullptr).empty());
}

// ---- the fixture fonts against fontTools

QJsonObject expectedValues() {
    QFile file(otfTestPath(QStringLiteral("data/expected.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray fixture(const QString& name) {
    QFile file(otfTestPath(QStringLiteral("data/")) + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Segments with implied on-curve points spelled out and a closing line dropped, as in the
// differential tests.
std::vector<std::vector<double>> segments(const GlyphPath& path) {
    std::vector<std::vector<double>> out;
    size_t start = 0;
    for (const PathCommand& c : path.commands()) {
        // Each segment starts with a code, 0 move, 1 line, 2 quadratic, 3 cubic, followed by its
        // coordinates, so both overloads give lists that can be compared number by number.
        switch (c.verb) {
            case PathVerb::MoveTo:
                start = out.size();
                out.push_back({0, c.x, c.y});
                break;
            case PathVerb::LineTo:
                out.push_back({1, c.x, c.y});
                break;
            case PathVerb::QuadTo:
                out.push_back({2, c.x1, c.y1, c.x, c.y});
                break;
            case PathVerb::CubicTo:
                out.push_back({3, c.x1, c.y1, c.x2, c.y2, c.x, c.y});
                break;
            case PathVerb::ClosePath:
                // The size test makes sure that the contour has a segment besides its move, and
                // keeps out[start] valid when nothing has been drawn. The comparison is exact: a
                // closing line is dropped only when it ends on the very start point.
                if (out.size() > start + 1 && out.back()[0] == 1 && out.back()[1] == out[start][1] &&
                    out.back()[2] == out[start][2])
                    out.pop_back();
                break;
        }
    }
    return out;
}

// Brings the recorded pen commands into the same form as the overload above. Each command is an
// array of an operator name followed by its flat coordinates.
std::vector<std::vector<double>> segments(const QJsonArray& commands) {
    std::vector<std::vector<double>> out;
    size_t start = 0;
    double sx = 0, sy = 0;
    for (const QJsonValue& v : commands) {
        const QJsonArray c = v.toArray();
        const QString op = c[0].toString();
        std::vector<double> p;
        for (qsizetype i = 1; i < c.size(); ++i) p.push_back(c[i].toDouble());
        if (op == "moveTo") {
            start = out.size();
            sx = p[0];
            sy = p[1];
            out.push_back({0, p[0], p[1]});
        } else if (op == "lineTo") {
            out.push_back({1, p[0], p[1]});
        } else if (op == "curveTo") {
            out.push_back({3, p[0], p[1], p[2], p[3], p[4], p[5]});
        } else if (op == "qCurveTo") {
            // Off-curve points with implied midpoints; an all-off-curve contour ends at the start.
            const size_t n = p.size() / 2;
            // The last point is on the curve and the others are control points. For (10, 0), (20,
            // 10), (20, 20) the first quadratic ends at the midpoint (15, 5) and the second at
            // (20, 20).
            for (size_t i = 0; i + 1 < n; ++i) {
                const double ex = i + 2 < n ? (p[2 * i] + p[2 * i + 2]) / 2 : p[2 * n - 2];
                const double ey = i + 2 < n ? (p[2 * i + 1] + p[2 * i + 3]) / 2 : p[2 * n - 1];
                out.push_back({2, p[2 * i], p[2 * i + 1], ex, ey});
            }
        } else if (op == "closePath") {
            if (out.size() > start + 1 && out.back()[0] == 1 && out.back()[1] == sx && out.back()[2] == sy)
                out.pop_back();
        }
    }
    return out;
}

// The counts are asserted before indexing, since a mismatch would read past the shorter list. A
// fatal failure leaves just this function, and the caller goes on with the next check.
void expectSameOutline(const GlyphPath& ours, const QJsonArray& theirs, double tolerance) {
    const auto a = segments(ours), b = segments(theirs);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), b[i].size()) << "segment " << i;
        for (size_t k = 0; k < a[i].size(); ++k) EXPECT_NEAR(a[i][k], b[i][k], tolerance) << "segment " << i;
    }
}

// The parameter is the name of a font file in the data folder.
class Fixture : public ::testing::TestWithParam<const char*> {};

// For each recorded weight, compares the coordinate, advances, outlines and bounds of an instance
// with fontTools, then the x-height and the ssty substitutions where the case records them.
TEST_P(Fixture, InstancesMatchFontTools) {
    const QString name = QString::fromLatin1(GetParam());
    const bool cff = name.endsWith(".otf");
    const QJsonObject expected = expectedValues()[name].toObject();
    auto font = OpenTypeFont::parse(fixture(name));
    ASSERT_EQ(font->glyphCount(), expected["glyphCount"].toInt());
    ASSERT_EQ(font->axes().size(), 1u);
    for (const QJsonValue& v : expected["cases"].toArray()) {
        const QJsonObject c = v.toObject();
        const double weight = c["wght"].toDouble();
        SCOPED_TRACE(weight);
        auto instance = font->instance({{"wght", weight}});
        // An empty coordinate list is read as the default location, so the first entry is not
        // touched without a check.
        const double coordinate = instance->coordinates().empty() ? 0 : instance->coordinates()[0];
        // fontTools maps through avar without rounding to F2DOT14 first.
        EXPECT_NEAR(coordinate, c["coordinate"].toDouble(), 1.0 / 16384);
        const QJsonArray glyphs = c["glyphs"].toArray();
        for (int g = 0; g < int(glyphs.size()); ++g) {
            SCOPED_TRACE(g);
            const QJsonObject glyph = glyphs[g].toObject();
            // Advances of the glyf font must match exactly; the CFF2 font may differ by up to half
            // a unit.
            EXPECT_NEAR(instance->advance(g), glyph["advance"].toDouble(), cff ? 0.5 : 0.0);
            // The instancer rounds glyf points to whole units; the CFF2 glyph set is exact.
            const double tolerance = cff ? 0.02 : 0.5 + 1.0 / 16;
            expectSameOutline(instance->outline(g), glyph["commands"].toArray(), tolerance);
            const QJsonArray bounds = glyph["bounds"].toArray();
            // With no recorded bounds there is nothing to compare.
            if (!bounds.isEmpty()) {
                const GlyphBounds& b = instance->outline(g).bounds();
                EXPECT_NEAR(b.xMin, bounds[0].toDouble(), tolerance);
                EXPECT_NEAR(b.yMin, bounds[1].toDouble(), tolerance);
                EXPECT_NEAR(b.xMax, bounds[2].toDouble(), tolerance);
                EXPECT_NEAR(b.yMax, bounds[3].toDouble(), tolerance);
            }
        }
        if (c.contains("xHeight")) {
            EXPECT_EQ(instance->xHeight(), c["xHeight"].toInt());
        }
        if (c.contains("ssty")) {
            SubstitutionMap ssty;
            const QJsonObject map = c["ssty"].toObject();
            // JSON keys are strings, so glyph ids are converted back to integers. The order of the
            // alternates is kept and is part of the comparison.
            for (auto it = map.begin(); it != map.end(); ++it)
                for (const QJsonValue& x : it.value().toArray()) ssty[it.key().toInt()].push_back(x.toInt());
            auto gsub = instance->gsub();
            ASSERT_TRUE(gsub);
            EXPECT_EQ(gsub->feature(QStringLiteral("ssty")), ssty);
        }
    }
}

// GoogleTest names may not contain dashes or dots, so the four characters after "var-" are used,
// giving glyf and cff2.
INSTANTIATE_TEST_SUITE_P(VariableFonts, Fixture, ::testing::Values("var-glyf.ttf", "var-cff2.otf"),
                         [](const auto& info) { return std::string(info.param).substr(4, 4); });

}  // namespace
}  // namespace tovik::otf
