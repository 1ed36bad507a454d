// The embedded fonts against HarfBuzz's MATH reader and FreeType's unscaled outlines, over every glyph.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include <gtest/gtest.h>
#include <hb-ot.h>
#include <hb.h>

#include <QProcess>
#include <cmath>

#include "kiv_latex/otf/gsub_table.h"
#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/otf/tests/test_dir.h"

namespace tovik::otf {
namespace {

// Checks this project's font reader against independent readers, with the whole suite run once per
// entry in kFonts. The fixture gives the same bytes to HarfBuzz and to OpenTypeFont, and the MATH
// tests then walk constants and glyph ids comparing the two. The outline test opens those bytes in
// FreeType as well, reduces both outlines to one common segment list through addSegment and
// closeContour, and compares them point by point. The last two tests run a Python script over an
// installed font file and parse its printed lines. Failures inside glyph loops carry the glyph id
// through SCOPED_TRACE.
struct NamedFont {
    const char* name;
    // A function pointer rather than the data, so the bytes are fetched in SetUp and not during
    // static initialisation of the table below.
    QByteArray (*bytes)();
};

// The path is a macro set by the build. It is needed because the Python scripts open a file, while
// the other tests work on the embedded bytes.
QString installedLatinModernMath() {
    return QStringLiteral(TOVIK_LATIN_MODERN_MATH_OTF);
}
QString installedStixMath() {
    return QStringLiteral(TOVIK_STIX_MATH_OTF);
}

// The name does double duty: it becomes the test suffix and it is compared with "LatinModernMath"
// in several tests. Renaming that entry would skip its extra expectations and send the Python
// tests to the STIX file.
const NamedFont kFonts[] = {{"LatinModernMath", latinModernMathBytes}, {"STIXMath", stixTwoMathBytes}};

class Differential : public ::testing::TestWithParam<NamedFont> {
  protected:
    void SetUp() override {
        // Held as a member because the blob below points into this array: it is created read-only
        // with no destroy callback, so HarfBuzz neither owns nor frees the memory.
        _bytes = GetParam().bytes();
        _blob = hb_blob_create(_bytes.constData(), unsigned(_bytes.size()), HB_MEMORY_MODE_READONLY, nullptr,
                               nullptr);
        _face = hb_face_create(_blob, 0);
        _font = hb_font_create(_face);  // scale = units per em: values come back unscaled
        // Parsed from the very same bytes, so a difference in a later comparison comes from the
        // readers and not from the data.
        _ours = OpenTypeFont::parse(_bytes);
    }
    void TearDown() override {
        // Released in reverse order of creation. The calls drop the fixture's own references, and
        // _bytes outlives them all because members are destroyed after TearDown.
        hb_font_destroy(_font);
        hb_face_destroy(_face);
        hb_blob_destroy(_blob);
    }

    QByteArray _bytes;
    hb_blob_t* _blob = nullptr;
    hb_face_t* _face = nullptr;
    hb_font_t* _font = nullptr;
    std::shared_ptr<OpenTypeFont> _ours;
};

TEST_P(Differential, EmbeddedBytesAreTheInstalledFonts) {
    // "OTTO" is the sfnt signature for fonts with CFF outlines, so a TrueType-flavoured file
    // embedded by mistake fails here.
    EXPECT_EQ(_bytes.left(4), QByteArray("OTTO"));
    if (QByteArray(GetParam().name) == "LatinModernMath") {
        // An exact size pins the embedded copy of this one font; replacing the font with another
        // build means updating the number.
        EXPECT_EQ(_bytes.size(), 733736);
    }
    EXPECT_TRUE(hb_ot_math_has_data(_face));
    EXPECT_EQ(_ours->glyphCount(), int(hb_face_get_glyph_count(_face)));
    EXPECT_EQ(_ours->unitsPerEm(), int(hb_face_get_upem(_face)));
}

TEST_P(Differential, EveryMathConstantMatchesHarfBuzz) {
    auto math = _ours->math();
    ASSERT_TRUE(math);
    for (int i = 0; i < kMathConstantCount; ++i) {
        // One index is cast to both enumerations, so the test depends on MathConstant listing the
        // constants in HarfBuzz's order, starting at 0.
        EXPECT_EQ(math->constants()[MathConstant(i)],
                  hb_ot_math_get_constant(_font, hb_ot_math_constant_t(i)))
            << MathConstants::nameOf(MathConstant(i)).toStdString();
    }
    // The direction only selects which scale HarfBuzz applies. Both scales equal the units per em
    // here, so the horizontal one serves for both axes.
    EXPECT_EQ(math->minConnectorOverlap(), hb_ot_math_get_min_connector_overlap(_font, HB_DIRECTION_LTR));
}

TEST_P(Differential, PerGlyphMathDataMatchesHarfBuzz) {
    auto math = _ours->math();
    const int count = _ours->glyphCount();
    // These tally how many glyphs carry each kind of data, so that the checks after the loop can
    // tell a real comparison from one where both sides were simply empty.
    int withKerns = 0, withVariants = 0, withAssembly = 0, withItalics = 0, withAccents = 0;
    for (int g = 0; g < count; ++g) {
        SCOPED_TRACE(g);
        const auto italics = math->italicsCorrection(g);
        withItalics += italics.has_value();
        // HarfBuzz reports 0 for a glyph without a correction. Our optional keeps "absent" apart
        // from a stored 0, which is why the counter uses has_value and the comparison uses
        // value_or.
        EXPECT_EQ(italics.value_or(0), hb_ot_math_get_glyph_italics_correction(_font, g));

        // HarfBuzz answers half the advance for a glyph without an attachment.
        const auto accent = math->topAccentAttachment(g);
        withAccents += accent.has_value();
        // The fallback is an integer division, so an advance of 501 gives 250.
        EXPECT_EQ(accent.value_or(int(hb_font_get_glyph_h_advance(_font, g) / 2)),
                  hb_ot_math_get_glyph_top_accent_attachment(_font, g));

        if (const MathKernInfo* info = math->kernInfo(g)) {
            ++withKerns;
            for (int corner = 0; corner < 4; ++corner) {
                const MathKern* kern = info->corner(MathKernCorner(corner));
                // The fixed probes land far below, at and far above the baseline. Heights of 100
                // and 200 would add 99, 101, 199 and 201, which reaches each segment of the
                // staircase from both sides.
                std::vector<int> probes{-100000, 0, 100000};
                // A glyph may have kern info with some corners missing. Such a corner is still
                // probed and must give 0.
                if (kern) {
                    for (int h : kern->heights) probes.insert(probes.end(), {h - 1, h + 1});
                }
                for (int h : probes) {
                    // HarfBuzz puts a height equal to a correction height into the segment below; we put it
                    // above, so the probes stay off the boundaries.
                    const int theirs = hb_ot_math_get_glyph_kerning(_font, g, hb_ot_math_kern_t(corner), h);
                    EXPECT_EQ(kern ? kern->at(h) : 0, theirs) << "corner " << corner << " height " << h;
                }
            }
        } else {
            for (int corner = 0; corner < 4; ++corner)
                EXPECT_EQ(0, hb_ot_math_get_glyph_kerning(_font, g, hb_ot_math_kern_t(corner), 0));
        }

        for (bool vertical : {true, false}) {
            const hb_direction_t dir = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
            const GlyphConstruction* c =
                vertical ? math->verticalConstruction(g) : math->horizontalConstruction(g);
            // Passing null for the count and the buffer makes HarfBuzz return just the total,
            // which sizes the arrays below.
            const unsigned variantTotal = hb_ot_math_get_glyph_variants(_font, g, dir, 0, nullptr, nullptr);
            const unsigned partTotal =
                hb_ot_math_get_glyph_assembly(_font, g, dir, 0, nullptr, nullptr, nullptr);
            // No construction on our side must mean neither variants nor parts on theirs. The
            // continue skips this direction only; the other one is still compared.
            if (!c) {
                EXPECT_EQ(variantTotal, 0u);
                EXPECT_EQ(partTotal, 0u);
                continue;
            }
            withVariants += !c->variants.empty();
            withAssembly += !c->parts.empty();
            // The extra element keeps the vector non-empty, so data() points to real storage even
            // when the total is 0.
            std::vector<hb_ot_math_glyph_variant_t> variants(variantTotal + 1);
            // An in-out argument: it goes in as the capacity of the buffer and comes back as the
            // number of entries written.
            unsigned n = variantTotal;
            hb_ot_math_get_glyph_variants(_font, g, dir, 0, &n, variants.data());
            // An assertion rather than an expectation, because the loop below indexes our list up
            // to n and must not run when the sizes differ.
            ASSERT_EQ(c->variants.size(), size_t(n));
            for (unsigned i = 0; i < n; ++i) {
                EXPECT_EQ(c->variants[i].glyph, int(variants[i].glyph));
                EXPECT_EQ(c->variants[i].advance, variants[i].advance);
            }
            std::vector<hb_ot_math_glyph_part_t> parts(partTotal + 1);
            unsigned m = partTotal;
            hb_position_t italic = 0;
            hb_ot_math_get_glyph_assembly(_font, g, dir, 0, &m, parts.data(), &italic);
            ASSERT_EQ(c->parts.size(), size_t(m));
            // Compared for constructions without parts too, where italic starts from 0.
            EXPECT_EQ(c->italicsCorrection, italic);
            for (unsigned i = 0; i < m; ++i) {
                EXPECT_EQ(c->parts[i].glyph, int(parts[i].glyph));
                EXPECT_EQ(c->parts[i].startConnector, parts[i].start_connector_length);
                EXPECT_EQ(c->parts[i].endConnector, parts[i].end_connector_length);
                EXPECT_EQ(c->parts[i].fullAdvance, parts[i].full_advance);
                // Only the extender bit is compared; the mask drops any other flag before the
                // conversion to bool.
                EXPECT_EQ(c->parts[i].extender, bool(parts[i].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER));
            }
        }
    }
    // The comparison only means something where the font carries the data. Neither font has math kerns
    // and STIXMath has no italics corrections; the fixture tests cover those readers.
    RecordProperty("glyphsWithItalics", withItalics);
    RecordProperty("glyphsWithKerns", withKerns);
    if (QByteArray(GetParam().name) == "LatinModernMath") {
        EXPECT_GT(withItalics, 10);
    }
    // These are loose lower bounds, not exact counts. They fail when a reader stops finding the
    // data at all.
    EXPECT_GT(withAccents, 10);
    EXPECT_GT(withVariants, 10);
    EXPECT_GT(withAssembly, 10);
}

// A contour as FreeType and we both describe it, with closing segments and zero-length lines dropped.
struct Segment {
    char kind;  // 'M', 'L', 'Q', 'C'
    // Control points come first and the end point is the last pair, so the length is 2 for 'M' and
    // 'L', 4 for 'Q' and 6 for 'C'. addSegment relies on the end point being last.
    std::vector<double> xy;
};
using Outline = std::vector<Segment>;

void addSegment(Outline& out, char kind, std::vector<double> xy, double& cx, double& cy) {
    // The end point is read out before xy is moved into the list, since the current point is still
    // to be updated from it.
    const double ex = xy[xy.size() - 2], ey = xy.back();
    // Only lines are dropped. A curve that ends where it began can still enclose an area, so it
    // stays. With the current point at (5, 5), a line to (5, 5) vanishes.
    if (kind == 'L' && ex == cx && ey == cy) return;
    out.push_back({kind, std::move(xy)});
    cx = ex;
    cy = ey;
}

// Drops a final line back to the contour's start: FreeType closes implicitly, charstrings may not.
void closeContour(Outline& out, size_t start) {
    // The size check requires something after the 'M' that sits at start. For example M(0,0)
    // L(100,0) L(50,100) L(0,0) loses its last entry, while a closing curve is kept because it
    // carries shape.
    if (out.size() > start + 1 && out.back().kind == 'L' && out.back().xy == out[start].xy) out.pop_back();
}

Outline normalized(const GlyphPath& path) {
    Outline out;
    double cx = 0, cy = 0;
    size_t start = 0;
    for (const PathCommand& c : path.commands()) {
        switch (c.verb) {
            case PathVerb::MoveTo:
                // Taken before the push, so start is the index of the 'M' entry that closeContour
                // compares with.
                start = out.size();
                out.push_back({'M', {c.x, c.y}});
                cx = c.x;
                cy = c.y;
                break;
            case PathVerb::LineTo:
                addSegment(out, 'L', {c.x, c.y}, cx, cy);
                break;
            case PathVerb::QuadTo:
                addSegment(out, 'Q', {c.x1, c.y1, c.x, c.y}, cx, cy);
                break;
            case PathVerb::CubicTo:
                addSegment(out, 'C', {c.x1, c.y1, c.x2, c.y2, c.x, c.y}, cx, cy);
                break;
            case PathVerb::ClosePath:
                // Trimming is triggered by the explicit close command here, whereas the FreeType
                // side has to infer the end of a contour.
                closeContour(out, start);
                break;
        }
    }
    return out;
}

// State for the FreeType callbacks. They are plain C function pointers and cannot capture, so this
// travels through the user pointer.
struct FtSink {
    Outline out;
    double cx = 0, cy = 0;
    size_t start = 0;
    // False until the first move_to, so a contour is closed only after one has begun.
    bool any = false;
};

Outline freetypeOutline(FT_Outline* outline) {
    FtSink sink;
    // Zero initialisation matters: it leaves shift and delta at 0, so coordinates reach the
    // callbacks unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* u) {
        auto* s = static_cast<FtSink*>(u);
        // FreeType has no end-of-contour callback, so the start of the next contour is what
        // finishes the previous one.
        if (s->any) closeContour(s->out, s->start);
        s->any = true;
        s->start = s->out.size();
        s->out.push_back({'M', {double(to->x), double(to->y)}});
        s->cx = double(to->x);
        s->cy = double(to->y);
        // Zero lets the decomposition go on; any other value would stop it.
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
        auto* s = static_cast<FtSink*>(u);
        addSegment(s->out, 'L', {double(to->x), double(to->y)}, s->cx, s->cy);
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
        auto* s = static_cast<FtSink*>(u);
        addSegment(s->out, 'Q', {double(c->x), double(c->y), double(to->x), double(to->y)}, s->cx, s->cy);
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
        auto* s = static_cast<FtSink*>(u);
        addSegment(s->out, 'C',
                   {double(c1->x), double(c1->y), double(c2->x), double(c2->y), double(to->x), double(to->y)},
                   s->cx, s->cy);
        return 0;
    };
    FT_Outline_Decompose(outline, &funcs, &sink);
    // No further move_to follows the last contour, so it is finished here.
    if (sink.any) closeContour(sink.out, sink.start);
    return sink.out;
}

TEST_P(Differential, EveryOutlineAndBoundsMatchFreeType) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    // FreeType reads from this memory without copying it, so _bytes must stay alive and unchanged
    // until FT_Done_Face.
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(_bytes.constData()), _bytes.size(),
                                 0, &face),
              0);
    const int count = _ours->glyphCount();
    int mismatches = 0;
    // Stops after ten differing outlines to keep the log readable. Mismatched advances or
    // empty-path checks do not count towards the limit.
    for (int g = 0; g < count && mismatches < 10; ++g) {
        SCOPED_TRACE(g);
        // Without scaling, points and metrics arrive in font units, which is what our reader
        // returns.
        ASSERT_EQ(FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP),
                  0);
        const GlyphPath path = _ours->outline(g);
        EXPECT_EQ(_ours->advance(g), face->glyph->metrics.horiAdvance);
        const Outline theirs = freetypeOutline(&face->glyph->outline);
        const Outline mine = normalized(path);
        // Sizes are compared first, and same guards both loops, so neither list is indexed past
        // its end.
        bool same = theirs.size() == mine.size();
        for (size_t i = 0; same && i < mine.size(); ++i) {
            same = mine[i].kind == theirs[i].kind && mine[i].xy.size() == theirs[i].xy.size();
            for (size_t k = 0; same && k < mine[i].xy.size(); ++k)
                same = std::abs(mine[i].xy[k] - theirs[i].xy[k]) <= 1.0;  // FreeType rounds to whole units
        }
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "outline differs: " << mine.size() << " segments against " << theirs.size();
        }
        if (path.isEmpty()) {
            EXPECT_EQ(face->glyph->outline.n_points, 0);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// FreeType rounds points to whole units and approximates curve extrema, so exact bounds are checked
// against fontTools' BoundsPen, run over the installed font file.
TEST_P(Differential, EveryGlyphsBoundsMatchFontTools) {
    const QString file =
        QByteArray(GetParam().name) == "LatinModernMath" ? installedLatinModernMath() : installedStixMath();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {otfTestPath(QStringLiteral("fonttools_bounds.py")), file});
    // The limit is 300000 ms, five minutes. The wait also fails when the interpreter cannot be
    // started.
    ASSERT_TRUE(python.waitForFinished(300000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    int checked = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split(' ');
        // Splitting on newlines leaves an empty piece after the final one, and it is skipped here.
        if (f.size() < 2) continue;
        const int g = f[0].toInt();
        SCOPED_TRACE(g);
        const GlyphPath path = _ours->outline(g);
        // A dash in place of the four numbers marks a glyph without bounds. It must be empty for
        // us too, and it does not add to checked.
        if (f[1] == "-") {
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        const GlyphBounds& b = path.bounds();
        const double tolerance = 1e-6;
        EXPECT_NEAR(b.xMin, f[1].toDouble(), tolerance);
        EXPECT_NEAR(b.yMin, f[2].toDouble(), tolerance);
        EXPECT_NEAR(b.xMax, f[3].toDouble(), tolerance);
        EXPECT_NEAR(b.yMax, f[4].toDouble(), tolerance);
        ++checked;
    }
    // Guards against a script that exits with 0 but prints little or nothing, in which case the
    // loop would pass without comparing.
    EXPECT_GT(checked, _ours->glyphCount() / 2);
}

TEST_P(Differential, ScriptStyleAlternatesMatchFontTools) {
    const QString file =
        QByteArray(GetParam().name) == "LatinModernMath" ? installedLatinModernMath() : installedStixMath();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {otfTestPath(QStringLiteral("fonttools_ssty.py")), file});
    ASSERT_TRUE(python.waitForFinished(300000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    SubstitutionMap expected;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 1 || f[0].isEmpty()) continue;
        // Indexing creates the entry even when no alternates follow, so a glyph with an empty list
        // stays distinct from a glyph that is not listed.
        std::vector<int>& list = expected[f[0].toInt()];
        // Order is kept and compared, since the position of an alternate in the list is what
        // selects it.
        for (qsizetype i = 1; i < f.size(); ++i) list.push_back(f[i].toInt());
    }
    auto gsub = _ours->gsub();
    // Required for both fonts: a font without the feature must still have a GSUB reader, which
    // then returns an empty map.
    ASSERT_TRUE(gsub);
    EXPECT_EQ(gsub->feature(QStringLiteral("ssty")), expected);
    if (QByteArray(GetParam().name) == "LatinModernMath") {
        EXPECT_FALSE(expected.empty());  // STIXMath has no "ssty"
    }
}

// The lambda turns the entry's name into the test suffix, so it may hold only characters
// GoogleTest accepts in a name, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(EmbeddedFonts, Differential, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::otf
