/*
 * Follows a theme from its tables to the pixels: class colours and class styles merge into one
 * table, painted items take their colour from it, and a change reaches the recorded picture or the
 * cache key. classed() puts class names on the items of a finished layout by source span, and
 * colorsByClass() reads back which colours each class was painted in. shootSheet() uses the same
 * helper on a page of ten formulas and saves a picture of it. The remaining tests cover high
 * contrast, the focus ring, the font generation counter and the licence entries.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "kiv_latex/otf/math_font.h"
#include "kiv_latex_ui/math_cache.h"
#include "kiv_latex_ui/math_painter.h"
#include "kiv_latex_ui/math_theme.h"
#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/render_math.h"
#include "kiv_latex_ui/third_party_notices.h"

namespace tovik::latex_ui {
namespace math_theme_test {

using namespace tovik::latex::layout;

Math::Params params(const QString& tex) {
    Math::Params p;
    p.tex = tex;
    p.parseOptions = Math::markdownParseOptions();
    return p;
}

// The colour each item of a class is painted in, none for an item without class.
std::map<QString, std::set<quint32>> colorsByClass(const RenderMath& r) {
    std::map<QString, std::set<quint32>> out;
    for (const DisplayItem& item : r.paintedItems()) {
        const ItemBase& b = itemBase(item);
        const QString cls = b.info.classes().join(u' ');
        // The key is the item's whole class list, such as "x y", and 0 stands for an item without
        // a colour of its own. A set is kept so that items of one class painted in different
        // colours would show up.
        out[cls].insert(b.color ? b.color->argb : 0);
    }
    return out;
}

TEST(MathTheme, ClassStylesResolveFromColoursAndStyles) {
    MathThemeData t;
    // QColor built from a plain number ignores the alpha byte and is opaque, so 0xFF0000 is full
    // red.
    t.classColors = {{u"a"_qs, QColor(0xFF0000)}, {u"b"_qs, QColor(0x00FF00)}, {u"c"_qs, QColor(0x0000FF)}};
    t.classStyles = {{u"b"_qs, MathClassStyle{QColor(0x123456)}},  // its own colour wins
                     {u"c"_qs, MathClassStyle{}},                  // no colour: the class colour
                     {u"d"_qs, MathClassStyle{}}};                 // no colour anywhere
    const MathClassStyles r = t.resolvedClassStyles();
    struct Row {
        const char16_t* name;
        std::optional<QColor> color;
    };
    const Row rows[] = {{u"a", QColor(0xFF0000)},
                        {u"b", QColor(0x123456)},
                        {u"c", QColor(0x0000FF)},
                        {u"d", std::nullopt}};
    // The result is the union of both tables: "a" occurs only among the colours and "d" only among
    // the styles. "d" keeps its entry although no colour was found for it.
    ASSERT_EQ(r.size(), 4);
    for (const Row& row : rows) {
        const QString name = QString::fromUtf16(row.name);
        ASSERT_TRUE(r.contains(name)) << name.toStdString();
        EXPECT_EQ(r.value(name).color, row.color) << name.toStdString();
        EXPECT_FALSE(r.value(name).bold);
        EXPECT_EQ(r.value(name).scale, 1.0);
    }
    EXPECT_TRUE(MathThemeData().resolvedClassStyles().isEmpty());
    // Equality goes by entries (not their order of insertion) and styles compare by colour.
    MathThemeData u;
    // "d" is bold with scale 2.0 here but plain in t, and the themes must still be equal, because
    // styles compare by colour alone. The hashes must then agree as well, or equal themes could
    // not serve as one hash key.
    u.classStyles = {{u"d"_qs, MathClassStyle{std::nullopt, true, 2.0}}, {u"c"_qs, {}},
                     {u"b"_qs, MathClassStyle{QColor(0x123456)}}};
    u.classColors = {{u"c"_qs, QColor(0x0000FF)}, {u"b"_qs, QColor(0x00FF00)}, {u"a"_qs, QColor(0xFF0000)}};
    EXPECT_EQ(t, u);
    EXPECT_EQ(qHash(t), qHash(u));
    // Fallback fonts do take part in equality, unlike weight and scale.
    u.fallbackFonts = {u"STIX Two Math"_qs};
    EXPECT_NE(t, u);
}

TEST(MathTheme, ColourAndHighContrast) {
    struct Row {
        std::optional<QColor> color;
        bool highContrast;
        QRgb expected;
    };
    // No colour resolves to opaque black. High contrast keeps the red, green and blue and forces
    // alpha to FF, so 0x80336699 becomes 0xFF336699 and even fully transparent white turns opaque.
    // fromRgba is needed here because it keeps the alpha byte.
    const Row rows[] = {
        {std::nullopt, false, 0xFF000000},
        {std::nullopt, true, 0xFF000000},
        {QColor::fromRgba(0x80336699), false, 0x80336699},
        {QColor::fromRgba(0x80336699), true, 0xFF336699},
        {QColor::fromRgba(0x00FFFFFF), true, 0xFFFFFFFF},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(resolvedMathColor(r.color, r.highContrast).rgba(), r.expected);
        Math::Params p = params(u"x"_qs);
        p.style.color = r.color;
        p.style.highContrast = r.highContrast;
        Math m(p);
        ASSERT_NE(m.renderObject(), nullptr);
        EXPECT_EQ(m.color().rgba(), r.expected);
    }
}

// The formula's layout with class names on the items inside source spans, outer spans first (the
// parser trusts no \htmlClass, so the classes a layout could carry are put on by hand).
std::shared_ptr<const MathLayout> classed(const MathLayout& layout,
                                          const std::vector<std::pair<latex::SourceSpan, QString>>& spans) {
    Items items;
    for (const DisplayItem& item : layout.items()) {
        DisplayItem out = item;
        // An item without a source span matches nothing below and keeps its classes as they are.
        const auto& s = itemBase(item).info.span();
        // Each span that contains the item wholly adds one more class, in list order. The last
        // match is therefore the innermost class, which is why outer spans must come first.
        for (const auto& [span, cls] : spans)
            if (s && s->start >= span.start && s->end <= span.end) out = decorated(out, cls, std::nullopt, std::nullopt);
        items.push_back(std::move(out));
    }
    // The layout passed in is const and may be shared through the cache, so the new items go into
    // a copy and other formulas keep theirs.
    auto copy = std::make_shared<MathLayout>(layout);
    copy->root = layout.root.withItems(std::move(items));
    return copy;
}

TEST(MathTheme, ItemsTakeTheStyleOfTheirInnermostStyledClass) {
    Math m(params(u"a+b+c+d"_qs));
    RenderMath& r = *m.renderObject();
    // The offsets are a at 0, b at 2 and c at 4. b is listed twice and ends up with "x y"; c gets
    // "z", for which the theme below has no style.
    r.setMathLayout(classed(*m.mathLayout(), {{{0, 1}, u"x"_qs}, {{2, 3}, u"x"_qs}, {{2, 3}, u"y"_qs},
                                              {{4, 5}, u"z"_qs}}));
    EXPECT_TRUE(r.classStyles().isEmpty());
    // The addresses are compared: without class styles the layout's own list is painted and no
    // copy is made.
    EXPECT_EQ(&r.paintedItems(), &r.mathLayout()->items());

    MathThemeData theme;
    theme.classColors = {{u"x"_qs, QColor(0xFFCC0000)}, {u"y"_qs, QColor(0xFF0000CC)}};
    r.setClassStyles(theme.resolvedClassStyles());
    // b takes the blue of y, its inner class, over the red of x. z has no style, so its item stays
    // at 0 like the unclassed plus signs.
    const std::map<QString, std::set<quint32>> expected = {
        {u""_qs, {0}}, {u"x"_qs, {0xFFCC0000}}, {u"x y"_qs, {0xFF0000CC}}, {u"z"_qs, {0}}};
    EXPECT_EQ(colorsByClass(r), expected);

    // A picture recorded before the styles changed is recorded again, and shows the class colour.
    r.resize(r.sizeHint());
    QImage img(r.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    r.render(&img);
    // The first render has recorded the picture; the second must replay it and leave the counter
    // alone.
    const int before = r.pictureRecordings();
    r.render(&img);
    EXPECT_EQ(r.pictureRecordings(), before);
    // Red minus green is 0 for white, black and any grey, and for the blue of y too, so a high
    // value can come only from x. Full 0xCC0000 gives 204; the limit of 100 leaves room for
    // antialiased edges.
    auto reddest = [&] {
        int best = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                best = std::max(best, c.red() - c.green());
            }
        return best;
    };
    EXPECT_GT(reddest(), 100);
    // Dropping the styles must also drop the recorded picture, otherwise the old red would be
    // replayed.
    r.setClassStyles({});
    img.fill(Qt::white);
    r.render(&img);
    EXPECT_EQ(r.pictureRecordings(), before + 1);
    EXPECT_LT(reddest(), 10);
}

TEST(MathTheme, AFormulaPlacedUnderAThemeReadsIt) {
    // The cache is shared by the whole process, so absolute counts below hold only after a clear.
    MathCache::clear();
    QWidget page;
    MathThemeData theme;
    theme.classColors = {{u"x"_qs, QColor(0xFF00AA00)}};
    MathTheme::set(&page, theme);
    Math m(params(u"\\htmlClass{x}{a}"_qs));
    EXPECT_TRUE(m.theme().classColors.isEmpty());
    // The formula was built without a parent and so with an empty theme; being placed under the
    // page must make it read the theme again.
    m.setParent(&page);
    EXPECT_EQ(m.theme(), theme);
    EXPECT_EQ(m.renderObject()->classStyles().value(u"x"_qs).color, QColor(0xFF00AA00));

    // The fallback fonts are part of the prepared formula's key; class colours are not.
    Math again(params(u"\\htmlClass{x}{a}"_qs), &page);
    // The empty theme, the page's theme and the second widget all have the same source and no
    // fallback fonts, so they meet in one entry.
    EXPECT_EQ(MathCache::preparedCount(), 1);
    theme.classColors.insert(u"y"_qs, QColor(0xFF0000AA));
    MathTheme::set(&page, theme);
    EXPECT_EQ(MathCache::preparedCount(), 1);
    theme.fallbackFonts = {u"STIX Two Math"_qs};
    MathTheme::set(&page, theme);
    // Both formulas are prepared under the new key and share it, while the old entry stays: 1 + 1,
    // not 3.
    EXPECT_EQ(MathCache::preparedCount(), 2);
    EXPECT_EQ(again.mathLayout(), m.mathLayout());
}

TEST(MathTheme, FocusRingAroundTheSpansInk) {
    Math::Params p = params(u"a+\\frac{b}{c}"_qs);
    Math m(p);
    RenderMath& r = *m.renderObject();
    // Spans are half open. "a+" takes offsets 0 and 1, so the fraction starts at 2 and runs to the
    // source's length.
    const auto all = r.partRect({0, int(p.tex.size())});
    const auto frac = r.partRect({2, int(p.tex.size())});
    ASSERT_TRUE(all && frac);
    EXPECT_LT(all->left(), frac->left());
    EXPECT_TRUE(all->contains(*frac));
    EXPECT_FALSE(r.partRect({1, 1}).has_value());  // covers no item: no ring

    // The ring is drawn in its blue around the part, outside the ink.
    p.focusSpan = latex::SourceSpan{2, int(p.tex.size())};
    // r is used again after this call, so the test counts on a change of focus span keeping the
    // same render object.
    m.setParams(p);
    // Eight pixels beyond the size hint leave space for a ring that lies outside the ink.
    r.resize(r.sizeHint() + QSize(8, 8));
    QImage img(r.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    r.render(&img);
    bool blue = false;
    for (int y = 0; y < img.height() && !blue; ++y)
        for (int x = 0; x < img.width() && !blue; ++x) {
            const QColor c = img.pixelColor(x, y);
            // White fails on red and black on blue, and a grey cannot have blue above 200 with red
            // below 120, so a hit must be the ring.
            blue = c.blue() > 200 && c.red() < 120;
        }
    EXPECT_TRUE(blue);
}

TEST(MathTheme, FontGenerationRisesOncePerFace) {
    EXPECT_TRUE(MathPainter::preloadFont());
    const int after = MathPainter::fontGeneration();
    EXPECT_TRUE(MathPainter::preloadFont());
    // Loading a face that is already there succeeds but must not raise the counter.
    EXPECT_EQ(MathPainter::fontGeneration(), after);
    EXPECT_TRUE(MathPainter::preloadFont(otf::MathFont::stixTwo().get()));
    // Another test in the process may have loaded this face already, so the counter may stay or
    // rise.
    EXPECT_GE(MathPainter::fontGeneration(), after);
    const int both = MathPainter::fontGeneration();
    EXPECT_TRUE(MathPainter::preloadFont(otf::MathFont::stixTwo().get()));
    EXPECT_EQ(MathPainter::fontGeneration(), both);
}

// A sheet of formulas whose parts carry the classes "key" and "aside", in a light and a dark look.
void shootSheet(bool dark, const QString& name) {
    // The spans count characters of the TeX string after C++ escapes, so a doubled backslash is
    // one: in "\\frac{a+b}{c-d}" the numerator's a+b is 6 to 9.
    struct Formula {
        QString tex;
        std::vector<std::pair<latex::SourceSpan, QString>> spans;
    };
    const std::vector<Formula> formulas = {
        {u"E=mc^2"_qs, {{{2, 6}, u"key"_qs}}},
        {u"\\frac{a+b}{c-d}"_qs, {{{6, 9}, u"key"_qs}, {{11, 14}, u"aside"_qs}}},
        {u"\\sqrt{x^2+y^2}"_qs, {{{6, 9}, u"key"_qs}, {{10, 13}, u"aside"_qs}}},
        {u"\\sum_{k=1}^{n} k^2"_qs, {{{16, 19}, u"key"_qs}}},
        {u"\\int_0^1 f(x)\\,dx"_qs, {{{9, 13}, u"key"_qs}, {{15, 17}, u"aside"_qs}}},
        {u"\\left(\\frac{1}{2}\\right)^n"_qs, {{{12, 15}, u"key"_qs}}},
        {u"a_{n+1}=a_n+d"_qs, {{{11, 12}, u"aside"_qs}, {{0, 7}, u"key"_qs}}},
        {u"\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}"_qs, {{{15, 16}, u"key"_qs}, {{22, 23}, u"key"_qs}}},
        {u"x=\\frac{-b\\pm\\sqrt{b^2-4ac}}{2a}"_qs, {{{2, 32}, u"aside"_qs}, {{17, 27}, u"key"_qs}}},
        {u"\\lim_{x\\to 0}\\frac{\\sin x}{x}=1"_qs, {{{30, 31}, u"key"_qs}}},
    };
    const QColor ink = dark ? QColor(0xE6E1E5) : QColor(0x1C1B1F);
    MathThemeData theme;
    theme.classColors = {{u"key"_qs, dark ? QColor(0xEF9A9A) : QColor(0xC62828)},
                         {u"aside"_qs, dark ? QColor(0x90CAF9) : QColor(0x1565C0)}};
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, dark ? QColor(0x1E1E1E) : QColor(0xFFFFFF));
    page.setPalette(pal);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(24);
    MathTheme::set(&page, theme);
    for (size_t i = 0; i < formulas.size(); ++i) {
        Math::Params p = params(formulas[i].tex);
        p.style.fontSize = 22;
        p.style.color = ink;
        auto* m = new Math(p, &page);
        // Two columns filled row by row: formula 5 lands in row 2, column 1.
        grid->addWidget(m, int(i / 2), int(i % 2), Qt::AlignLeft | Qt::AlignVCenter);
    }
    page.show();
    // Placed after the formulas have read the theme, which rebuilds them from their own layouts.
    const QList<Math*> maths = page.findChildren<Math*>();
    // findChildren follows the page's child list, which new widgets join at the end, so maths[i]
    // belongs to formulas[i]. Reordering the widgets would put spans on the wrong formula.
    for (size_t i = 0; i < formulas.size(); ++i) {
        // ASSERT macros return from the enclosing function, which therefore has to return void. A
        // failure in the light sheet does not keep the dark one from running.
        ASSERT_NE(maths[qsizetype(i)]->renderObject(), nullptr) << formulas[i].tex.toStdString();
        EXPECT_FALSE(maths[qsizetype(i)]->renderObject()->classStyles().isEmpty());
        maths[qsizetype(i)]->renderObject()->setMathLayout(classed(*maths[qsizetype(i)]->mathLayout(), formulas[i].spans));
    }
    page.adjustSize();
    const QImage shot = page.grab().toImage();
    // TOVIK_BUILD_DIR has to be set; without it the path becomes /screenshots at the root.
    const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR") + u"/screenshots"_qs;
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + u'/' + name));
}

TEST(MathScreenshots, ClassColoursInBothLooks) {
    shootSheet(false, u"math_classes_light.png"_qs);
    shootSheet(true, u"math_classes_dark.png"_qs);
}

TEST(ThirdPartyNotices, TheMathPackagesRegisterTheirLicencesOnce) {
    registerKivLatexLicenses();
    // The repeated call is deliberate: entries added twice would fail the duplicate check below.
    registerKivLatexLicenses();
    std::map<QString, QString> byName;
    QStringList packages;
    for (const LicenseEntry& e : licenseEntries()) {
        // The name is the text before the first blank line.
        const QString name = e.text.section(QStringLiteral("\n\n"), 0, 0);
        EXPECT_FALSE(byName.count(name)) << "twice: " << name.toStdString();
        byName[name] = e.text;
        packages << e.package;
    }
    struct Row {
        const char* name;
        const char* package;
        const char* inLicence;
    };
    const Row rows[] = {
        {"Unicode Character Database", "kiv_latex", "UNICODE, INC. LICENSE AGREEMENT"},
        {"HarfBuzz", "kiv_latex", "Permission is hereby granted"},
        {"LaTeX packages", "kiv_latex", "LaTeX Project Public License"},
        {"Latin Modern Math", "kiv_latex", "GUST Font License"},
        {"STIX Two Math", "kiv_latex", "SIL OPEN FONT LICENSE Version 1.1"},
        {"Latin Modern", "kiv_latex_ui", "GUST Font License"},
    };
    for (const Row& row : rows) {
        // For a missing name operator[] inserts an empty text, so the checks below fail and name
        // the row instead of crashing.
        const QString text = byName[QString::fromUtf8(row.name)];
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.inLicence))) << row.name;
        // Name, what it covers, the licence: three pieces at least, none empty.
        const QStringList pieces = text.split(QStringLiteral("\n\n"));
        EXPECT_GE(pieces.size(), 3) << row.name;
        EXPECT_GT(text.size(), 400) << row.name;
    }
    EXPECT_EQ(packages.count(u"kiv_latex"_qs), 5);
    EXPECT_EQ(packages.count(u"kiv_latex_ui"_qs), 1);
    // The Debian paragraph reader: continuation indent removed, " ." lines blank.
    const QString file = u"Files: *\nLicense: X\n\nLicense: X\n  first line \n  .\n   indented\nFiles: b\n"_qs;
    // The first "License: X" has no text under it, so the body comes from the second. Two leading
    // spaces go, the third before "indented" stays, and "Files: b" ends the text because it is not
    // indented.
    EXPECT_EQ(debianLicenseParagraph(file, u"X"_qs), u"first line\n\n indented"_qs);
    EXPECT_EQ(debianLicenseParagraph(file, u"Y"_qs), QString());
}

}  // namespace math_theme_test
}  // namespace tovik::latex_ui
