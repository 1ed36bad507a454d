// Paragraphs: a link is one tap target across its word gaps, only web and mail links reach the
// owner, inline code boxes, widgets placed in visual order in right-to-left runs, and the block
// widgets' layout rules.
#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/widgets/block_widgets.h"
#include "kiv_markdown/widgets/formula_widget.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "kiv_markdown/widgets/image_view.h"
#include "kiv_markdown/widgets/markdown_paragraph.h"
#include "kiv_markdown/widgets/renderer.h"
#include "kiv_markdown/widgets/streaming_view.h"
#include "kiv_markdown/widgets/table_viewport.h"
#include "kiv_markdown/widgets/tests/test_look.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <QtCore/QPointer>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

namespace tovik::markdown {
namespace {

struct Tapped {
    QStringList urls, labels;
};

GptMarkdownOptions options(Tapped* tapped = nullptr) {
    GptMarkdownOptions o;
    o.render = test::lightLook();
    o.style.fontSize = 16;
    if (tapped) {
        o.onLinkTapped = [tapped](const QString& url, const QString& label) {
            tapped->urls << url;
            tapped->labels << label;
        };
    }
    return o;
}

MarkdownParagraph* firstParagraph(QWidget& root) {
    return root.findChild<MarkdownParagraph*>();
}

void show(QWidget& w, int width = 600) {
    w.resize(width, w.heightForWidth(width));
    w.show();
    QCoreApplication::processEvents();
    w.resize(width, w.heightForWidth(width));
}

TEST(Links, AClickOnTheGapBetweenWordsTapsTheLinkWithItsUrlAndLabel) {
    Tapped tapped;
    GptMarkdown md(u"Read [**a** big `b`](https://example.com/x) now."_qs, options(&tapped));
    show(md);
    MarkdownParagraph* p = firstParagraph(md);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->tapRuns().size(), 1u);
    const InlineTapRun& run = p->tapRuns()[0];
    EXPECT_EQ(p->text().mid(run.start, run.end - run.start), u"a big b"_qs);
    // The space after "a": part of the link's run, not of any word.
    const int gap = int(p->text().indexOf(u"a big")) + 1;
    const std::vector<QRectF> boxes = p->rangeBoxes(gap, gap + 1);
    ASSERT_EQ(boxes.size(), 1u);
    QTest::mouseClick(p, Qt::LeftButton, {}, boxes[0].center().toPoint());
    EXPECT_EQ(tapped.urls, QStringList{u"https://example.com/x"_qs});
    EXPECT_EQ(tapped.labels, QStringList{u"a big b"_qs});
    // Outside the link nothing happens.
    const int now = int(p->text().indexOf(u"now"));
    QTest::mouseClick(p, Qt::LeftButton, {}, p->rangeBoxes(now, now + 1)[0].center().toPoint());
    EXPECT_EQ(tapped.urls.size(), 1);
    // Hovering shows the hover style and a hand.
    QTest::mouseMove(p, boxes[0].center().toPoint());
    EXPECT_EQ(p->hoveredRun(), 0);
    EXPECT_EQ(p->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Links, OnlyWebAndMailLinksReachTheOwner) {
    struct Case {
        const char16_t* markdown;
        bool reaches;
    };
    const Case cases[] = {
        {u"[a](https://x.org)", true},        {u"[a](HTTP://x.org)", true},
        {u"[a](mailto:me@x.org)", true},      {u"[a](myapp://settings)", false},
        {u"[a](javascript:alert(1))", false}, {u"[a](file:///etc/passwd)", false},
        {u"[a](/relative)", false},           {u"see www.x.org", true},
        {u"<xmpp:me@x.org>", false},
    };
    for (const Case& c : cases) {
        Tapped tapped;
        GptMarkdown md(QString::fromUtf16(c.markdown), options(&tapped));
        show(md);
        MarkdownParagraph* p = firstParagraph(md);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->tapRuns().size(), 1u) << QString::fromUtf16(c.markdown).toStdString();
        const InlineTapRun& run = p->tapRuns()[0];
        EXPECT_EQ(bool(run.onTap), c.reaches) << QString::fromUtf16(c.markdown).toStdString();
        QTest::mouseClick(p, Qt::LeftButton, {},
                          p->rangeBoxes(run.start, run.start + 1)[0].center().toPoint());
        EXPECT_EQ(tapped.urls.size(), c.reaches ? 1 : 0) << QString::fromUtf16(c.markdown).toStdString();
    }
}

TEST(Paragraph, InlineCodeGetsARunAndWrapsIntoOneBoxPerLine) {
    GptMarkdown md(u"x `a long piece of inline code that wraps over lines` y"_qs, options());
    show(md, 160);
    MarkdownParagraph* p = firstParagraph(md);
    ASSERT_EQ(p->codeRuns().size(), 1u);
    const InlineCodeRun& run = p->codeRuns()[0];
    EXPECT_GE(p->rangeBoxes(run.start, run.end).size(), 2u);
    ASSERT_TRUE(run.style);
    EXPECT_EQ(run.style->radius, 4.0);
}

TEST(Paragraph, TheNaturalWidthIsTheSameWhetherOrNotTheTextWasLaidOutNarrowerFirst) {
    // A paragraph laid out at a width where no line wraps takes its natural width from that
    // layout; one laid out at no width, or wrapped, or holding widgets lays itself out unbounded.
    const char16_t* const texts[] = {
        u"short",
        u"**bold**, *italic*, `code` and a [link](https://example.com/a) in one line",
        u"a paragraph long enough to wrap at six hundred pixels: it goes on with ordinary words and then "
        u"some more of them until the line is full and another one begins below it",
        u"a hard break  \nbetween two lines, the second one the longer of the two",
        u"漢字とかなの混じった一行、そして English words after it",
        u"שלום עולם and then some left-to-right words",
        u"a formula \\(\\frac{a}{b}\\) inside the line",
        u"trailing blanks after the words   ",
    };
    for (const char16_t* text : texts) {
        const QString markdown = QString::fromUtf16(text);
        GptMarkdown fresh(markdown, options());
        GptMarkdown laid(markdown, options());
        show(laid, 600);
        MarkdownParagraph* a = firstParagraph(fresh);
        MarkdownParagraph* b = firstParagraph(laid);
        ASSERT_TRUE(a && b) << markdown.toStdString();
        EXPECT_EQ(b->naturalWidth(), a->naturalWidth()) << markdown.toStdString();
        EXPECT_EQ(b->heightForWidth(600), a->heightForWidth(600)) << markdown.toStdString();
    }
    // A streamed paragraph that grows in place, asked after each step.
    const QString whole = QString::fromUtf16(texts[2]);
    GptMarkdown grown(QString(), options());
    show(grown, 600);
    for (qsizetype n = 7; n <= whole.size(); n += 7) {
        grown.setText(whole.left(n));
        grown.resize(600, grown.heightForWidth(600));
        GptMarkdown fresh(whole.left(n), options());
        EXPECT_EQ(firstParagraph(grown)->naturalWidth(), firstParagraph(fresh)->naturalWidth()) << n;
    }
}

TEST(Paragraph, PaintedInStripsItShowsWhatItShowsPaintedWhole) {
    // A paint draws only the lines that meet its area: strips of a paragraph, each painted on its
    // own as a scroll or a grown end repaints them, must add up to the whole picture (descenders,
    // bold and italic runs, inline code boxes and a link at the strips' edges included).
    GptMarkdown md(u"A long paragraph with **bold gy**, *italic fj*, `code qp` and a "
                   u"[link yg](https://example.com/a), going on with ordinary words until it wraps "
                   u"over several lines; then more words with descenders: jumpy, quaggy, gypsy, "
                   u"foggy, giggly, and a last line."_qs,
                   options());
    show(md, 300);
    MarkdownParagraph* p = firstParagraph(md);
    ASSERT_TRUE(p);
    const QSize size = p->size();
    ASSERT_GT(size.height(), 60);
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    p->render(&whole, QPoint(), QRegion(), QWidget::RenderFlags(QWidget::DrawChildren));
    for (const int strip : {1, 7, 13}) {
        QImage parts(size, QImage::Format_ARGB32_Premultiplied);
        parts.fill(Qt::white);
        for (int y = 0; y < size.height(); y += strip) {
            QPainter painter(&parts);
            p->render(&painter, QPoint(0, y), QRegion(0, y, size.width(), strip),
                      QWidget::RenderFlags(QWidget::DrawChildren));
        }
        EXPECT_EQ(parts, whole) << strip;
    }
}

TEST(Paragraph, WidgetsInARightToLeftRunSitInVisualOrder) {
    // Two formulas inside one Hebrew run: the first in reading order sits to the right.
    GptMarkdown rtl(u"Hi \u05D0\u05D1 \\(x\\) \u05D2\u05D3 \\(y\\) \u05D4\u05D5 end"_qs, options());
    show(rtl, 600);
    MarkdownParagraph* p = firstParagraph(rtl);
    ASSERT_EQ(p->placeholderCount(), 2);
    EXPECT_GT(p->placeholderRect(0).x(), p->placeholderRect(1).x());
    GptMarkdown ltr(u"Hi \\(x\\) and \\(y\\) end"_qs, options());
    show(ltr, 600);
    MarkdownParagraph* q = firstParagraph(ltr);
    ASSERT_EQ(q->placeholderCount(), 2);
    EXPECT_LT(q->placeholderRect(0).x(), q->placeholderRect(1).x());
}

TEST(Paragraph, InlineFormulasSitOnTheBaselineWithTheirDepthBelow) {
    GptMarkdown md(u"Half \\(\\frac{1}{2}\\) of it"_qs, options());
    show(md, 600);
    MarkdownParagraph* p = firstParagraph(md);
    ASSERT_EQ(p->placeholderCount(), 1);
    const QWidget* formula = p->placeholderWidget(0);
    const QVariant baseline = formula->property("textBaseline");
    ASSERT_TRUE(baseline.isValid());
    const QRect r = p->placeholderRect(0);
    EXPECT_NEAR(r.top() + baseline.toDouble(), p->firstBaseline(), 1.0);
    // The fraction's denominator hangs below the baseline, inside the paragraph.
    EXPECT_GT(r.bottom(), p->firstBaseline() + 2);
    EXPECT_LE(r.bottom(), p->height());
    EXPECT_GE(r.top(), 0);
}

TEST(Blocks, AWideDisplayFormulaScrollsSideways) {
    TextStyle style;
    style.fontSize = 20;
    std::unique_ptr<QWidget> w(formulaWidgetFactory().create(
        u"a+b+c+d+e+f+g+h+i+j+k+l+m+n"_qs, u"a+b+c+d+e+f+g+h+i+j+k+l+m+n"_qs, true, style, nullptr));
    auto* display = qobject_cast<DisplayFormula*>(w.get());
    ASSERT_TRUE(display);
    const QSize natural = display->formula()->sizeHint();
    EXPECT_EQ(display->heightForWidth(natural.width() + 10), natural.height());
    EXPECT_EQ(display->heightForWidth(natural.width() / 2), natural.height() + DisplayFormula::kScrollBar);
}

TEST(Blocks, ADisplayFormulaShowsTheBackgroundBehindIt) {
    // On a reply bubble that paints its own colour the formula must not paint a box of the
    // palette's (an invisible formula, so that every pixel of its box is background).
    struct Bubble : QWidget {
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
    } host;
    host.resize(400, 100);
    TextStyle style;
    style.fontSize = 20;
    QWidget* w =
        formulaWidgetFactory().create(u"\\phantom{xxxx}"_qs, u"\\phantom{xxxx}"_qs, true, style, &host);
    auto* display = qobject_cast<DisplayFormula*>(w);
    ASSERT_TRUE(display);
    w->setGeometry(0, 0, 400, 100);
    host.show();
    const QRect box = display->formula()->geometry();
    ASSERT_GT(box.width(), 4);
    const QImage shot = host.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(box.center())), QColor(Qt::red));
}

TEST(Blocks, OrderedNumbersAreTheirOwnAndTablesTakeTheWidestRow) {
    GptMarkdown md(u"3. a\n7. b\n8. c"_qs, options());
    show(md);
    const auto items = md.findChildren<HangingItem*>();
    ASSERT_EQ(items.size(), 3);
    GptMarkdown table(u"| a | b |\n|:-:|--:|\n| 1 | 2 | 3 |\n| x |"_qs, options());
    show(table);
    auto* grid = table.findChild<MdTableGrid*>();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columnCount(), 3);
    for (int c = 0; c < 3; ++c) EXPECT_GE(grid->columnWidth(c), 50);
    EXPECT_EQ(tableColumnMaxWidth({}, 1e9), 50);
    EXPECT_EQ(tableColumnMaxWidth({30, 700, 90}, 400), 400);
    EXPECT_EQ(tableColumnMaxWidth({}, 40), 40);
}

TEST(Images, DataUrlsAreCachedAndAFailedDecodeShowsTheErrorBox) {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    const QString good = u"data:image/png;base64,"_qs + QString::fromLatin1(png.toBase64());
    EXPECT_TRUE(isDataUrl(u"DATA:x"_qs));
    EXPECT_FALSE(isDataUrl(u"data:"_qs));
    EXPECT_EQ(dataUrlBytes(good), png);
    EXPECT_TRUE(dataUrlBytes(u"data:text/plain;base64,aGVsbG8="_qs).isEmpty());
    const int before = dataUrlCacheSize();
    EXPECT_EQ(dataUrlBytes(good), png);  // served from the cache
    EXPECT_EQ(dataUrlCacheSize(), before);
    for (int k = 0; k < 40; ++k) dataUrlBytes(u"data:image/png;base64,"_qs + QString::number(k));
    EXPECT_EQ(dataUrlCacheSize(), 32);

    MdImageView ok(good, std::nullopt, std::nullopt);
    MdImageView bad(u"data:text/plain,hello"_qs, std::nullopt, std::nullopt);
    MdImageView notImage(u"data:image/png;base64,aGVsbG8="_qs, std::nullopt, std::nullopt);
    MdImageView remote(u"ftp://example.com/a.png"_qs, std::nullopt, std::nullopt);
    QElapsedTimer clock;
    clock.start();
    while (
        (ok.status() == MdImageView::Status::loading || notImage.status() == MdImageView::Status::loading) &&
        clock.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_EQ(ok.status(), MdImageView::Status::ready);
    EXPECT_EQ(notImage.status(), MdImageView::Status::failed);
    EXPECT_EQ(bad.status(), MdImageView::Status::failed);
    EXPECT_EQ(remote.status(), MdImageView::Status::failed);
    EXPECT_EQ(ok.sizeHint(), QSize(4, 3));
    // Pixel caps: a huge canvas is refused before it is decoded.
    QImage wide(9000, 1, QImage::Format_Mono);
    wide.fill(0);
    QByteArray widePng;
    QBuffer wb(&widePng);
    wb.open(QIODevice::WriteOnly);
    wide.save(&wb, "PNG");
    EXPECT_FALSE(decodeCappedImage(widePng).has_value());
}

}  // namespace
}  // namespace tovik::markdown

namespace tovik::markdown {
namespace {

TEST(Footnotes, AReferenceIsRaisedToTheTopOfTheLineInThePrimaryColour) {
    // A footnote reference in a 16-point style: 12 points, primary colour, its top on the line's.
    GptMarkdown md(u"Water boils at 100 degrees[^1] at sea level.\n\n[^1]: At 1 atm."_qs, options());
    show(md, 600);
    MarkdownParagraph* p = firstParagraph(md);
    ASSERT_GE(p->placeholderCount(), 1);
    QWidget* mark = p->placeholderWidget(0);
    ASSERT_EQ(mark->objectName(), u"footnote-mark"_qs);
    EXPECT_EQ(mark->accessibleName(), u"1"_qs);
    EXPECT_EQ(mark->font().pixelSize() > 0 ? mark->font().pixelSize() : int(mark->font().pointSizeF()), 12);
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRect r = p->placeholderRect(0);
    // Raised: its bottom above the baseline of the text around it, its top at the line's top.
    EXPECT_LT(r.bottom(), p->firstBaseline());
    EXPECT_LE(r.top(), 2);
    const QImage img = mark->grab().toImage();
    bool primary = false;
    for (int y = 0; y < img.height() && !primary; ++y)
        for (int x = 0; x < img.width() && !primary; ++x) {
            const QColor c = img.pixelColor(x, y);
            primary = c.blue() > 120 && c.red() < 90 && c.green() < 90;
        }
    EXPECT_TRUE(primary);
}

TEST(SourceTags, ShapeFollowsTheStyleAndOnlyALinkedTagTaps) {
    struct Row {
        std::optional<SourceTagShape> shape;
        bool cornerInk;  // a rectangle fills its corners, a circle leaves them empty
    };
    const Row rows[] = {{SourceTagShape::circle, false}, {SourceTagShape::rectangle, true}};
    for (const Row& row : rows) {
        Tapped tapped;
        GptMarkdownOptions o = options(&tapped);
        if (row.shape) {
            SourceTagStyle s;
            s.shape = *row.shape;
            s.backgroundColor = QColor(0xFF, 0x80, 0x00);
            o.styleSheet.sourceTag = s;
        }
        GptMarkdown md(u"A claim [1] and another [2].\n\n[1]: https://example.com/one"_qs, o);
        show(md, 600);
        MarkdownParagraph* p = firstParagraph(md);
        ASSERT_EQ(p->placeholderCount(), 2);
        QWidget* chip = p->placeholderWidget(0);
        const QImage img = chip->grab().toImage();
        const QColor corner = img.pixelColor(3, 3);  // inside the 2 px padding, at the box's corner
        const bool orange =
            corner.red() > 200 && corner.green() > 100 && corner.green() < 160 && corner.blue() < 60;
        EXPECT_EQ(orange, row.cornerInk) << int(row.shape.value_or(SourceTagShape::circle));
        EXPECT_EQ(img.pixelColor(img.width() / 2, 3), QColor(0xFF, 0x80, 0x00));  // the top edge's middle
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        QTest::mouseClick(p->placeholderWidget(1), Qt::LeftButton, {},
                          p->placeholderWidget(1)->rect().center());
        EXPECT_EQ(tapped.urls, QStringList{u"https://example.com/one"_qs});
        EXPECT_EQ(tapped.labels, QStringList{u"1"_qs});
    }
}

// A chip sits inside its line; a new sheet with another shape restyles the same chip, which
// morphs over 200 ms.
TEST(SourceTags, ANewShapeMorphsTheSameChipOver200Ms) {
    Tapped tapped;
    GptMarkdownOptions o = options(&tapped);
    SourceTagStyle s;
    s.backgroundColor = QColor(0xFF, 0x80, 0x00);
    o.styleSheet.sourceTag = s;
    GptMarkdown md(u"A claim [1].\n\n[1]: https://example.com/one"_qs, o);
    show(md, 600);
    QPointer<QWidget> chip = firstParagraph(md)->placeholderWidget(0);
    auto roundness = [&] { return chip->property("roundness").toDouble(); };
    // the line makes room for the chip: it is not cut off by its paragraph
    EXPECT_TRUE(firstParagraph(md)->rect().contains(chip->geometry()));
    EXPECT_EQ(roundness(), 1.0);
    s.shape = SourceTagShape::rectangle;
    o.styleSheet.sourceTag = s;
    md.setOptions(o);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(chip);
    ASSERT_EQ(firstParagraph(md)->placeholderWidget(0), chip.data());
    QTest::qWait(100);
    EXPECT_GT(roundness(), 0.0);
    EXPECT_LT(roundness(), 1.0);
    QTest::qWait(200);
    EXPECT_EQ(roundness(), 0.0);
    const QImage img = chip->grab().toImage();
    EXPECT_EQ(img.pixelColor(3, 3), QColor(0xFF, 0x80, 0x00));  // the square's corner
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(tapped.urls, QStringList{u"https://example.com/one"_qs});
}

}  // namespace
}  // namespace tovik::markdown

namespace tovik::markdown {
namespace {

// The visual order of a line's placeholders by the reordering rule (L2) over the placeholders and
// the text between them. The base direction is left to right, whatever letter the paragraph
// starts with. A placeholder, a neutral, takes its strong neighbours' direction when both agree,
// else the base's; the text between two placeholders is right-to-left when it holds a
// right-to-left letter, left-to-right when it holds a left-to-right one, and else as a neutral
// between them. Levels: ltr 0, rtl 1; every run at level 1 is reversed.
std::vector<int> referenceOrder(const QString& text) {
    auto strong = [](QChar c) -> int {  // 1 rtl, 0 ltr, -1 neutral
        const auto d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL) return 1;
        if (d == QChar::DirL) return 0;
        return -1;
    };
    const int base = 0;
    auto level = [](int dir) { return dir; };
    std::vector<int> at;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QChar::ObjectReplacementCharacter) at.push_back(i);
    auto neighbour = [&](int i, int step) {
        for (int k = i + step; k >= 0 && k < text.size(); k += step)
            if (strong(text[k]) >= 0) return strong(text[k]);
        return base;  // the paragraph's edge
    };
    auto neutral = [&](int before, int after) { return before == after ? before : base; };
    std::vector<int> dir;
    for (int p : at) dir.push_back(neutral(neighbour(p, -1), neighbour(p, +1)));
    struct Item {
        int level;
        int placeholder;  // -1: a separator
    };
    std::vector<Item> items;
    for (size_t k = 0; k < at.size(); ++k) {
        if (k > 0) {
            const QString between = text.mid(at[k - 1] + 1, at[k] - at[k - 1] - 1);
            if (!between.isEmpty()) {
                bool rtl = false, ltr = false;
                for (QChar c : between) {
                    rtl |= strong(c) == 1;
                    ltr |= strong(c) == 0;
                }
                items.push_back({level(rtl ? 1 : ltr ? 0 : neutral(dir[k - 1], dir[k])), -1});
            }
        }
        items.push_back({level(dir[k]), int(k)});
    }
    int highest = 0;
    for (const Item& it : items) highest = std::max(highest, it.level);
    for (int l = highest; l >= 1; --l)
        for (size_t i = 0; i < items.size();) {
            if (items[i].level < l) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < items.size() && items[j].level >= l) ++j;
            std::reverse(items.begin() + long(i), items.begin() + long(j));
            i = j;
        }
    std::vector<int> out;
    for (const Item& it : items)
        if (it.placeholder >= 0) out.push_back(it.placeholder);
    return out;
}

// A paragraph that starts with a Hebrew letter keeps the left-to-right base: it begins at the
// left edge, its Latin word follows the Hebrew run on the right, and the run itself reads right
// to left.
TEST(Bidi, AHebrewFirstParagraphStaysLeftToRightWithItsRunReordered) {
    GptMarkdown view(u"\u05D0\u05D1\u05D2 \u05D3\u05D4 end"_qs, options());
    show(view, 600);
    if (const QString shots = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !shots.isEmpty())
        view.grab().save(shots + "/hebrew_first_paragraph.png");
    MarkdownParagraph* p = firstParagraph(view);
    ASSERT_NE(p, nullptr);
    const QString text = p->text();
    const int end = int(text.indexOf(u"end"_qs));
    ASSERT_GT(end, 0);
    // Letters inside the run (a run's ends are ambiguous cursor positions).
    auto box = [&](int i) { return p->rangeBoxes(i, i + 1).at(0); };
    EXPECT_GT(box(1).x(), box(4).x());    // bet right of dalet: the run is reordered
    EXPECT_LT(box(4).x(), 40.0);          // the run starts at the left edge, dalet second
    EXPECT_GT(box(end).x(), box(1).x());  // the Latin word on its right
}

TEST(Bidi, PlaceholdersOfMixedLinesSitInTheReorderingRulesOrder) {
    struct Row {
        const char16_t* markdown;
        std::vector<int> visual;  // placeholder indices from left to right
    };
    const Row rows[] = {
        // Two formulas inside one Hebrew run of a Latin paragraph exchange their places; a Latin
        // word between them keeps each where it is.
        {u"Hi \u05D0\u05D1 \\(x\\) \u05D2\u05D3 \\(y\\) \u05D4\u05D5 end", {1, 0}},
        {u"Hi \u05D0\u05D1 \\(x\\) and \\(y\\) \u05D2\u05D3", {0, 1}},
        // A paragraph that starts in Hebrew is still laid out left to right: a formula between
        // Hebrew and Latin takes the base direction, one inside a Hebrew run joins it.
        {u"\u05D0\u05D1 \\(x\\) and \\(y\\) \u05D2\u05D3", {0, 1}},
        {u"\u05D0\u05D1 \\(x\\) \u05D2\u05D3 \\(y\\) \u05D4\u05D5 \\(z\\) \u05D5\u05D6", {2, 1, 0}},
        // A formula at the start of a Hebrew run, and one before a Latin word, stay at its ends.
        {u"\\(a\\) \u05D0\u05D1 \\(b\\) \u05D2\u05D3 \\(c\\) end", {0, 1, 2}},
        // A Hebrew link label between formulas reads right to left; a code span is Latin text.
        {u"\u05D0\u05D1 \\(x\\) [\u05E7\u05D9\u05E9\u05D5\u05E8](https://example.com) \\(y\\) \u05D2\u05D3",
         {1, 0}},
        {u"\u05D0\u05D1 \\(x\\) `code` \\(y\\) \u05D2\u05D3", {0, 1}},
        {u"Hi \u05D0\u05D1 \\(x\\) `code` \\(y\\) \u05D2\u05D3", {0, 1}},
        {u"\u05D0\u05D1 \\(x\\) `\u05D2\u05D3` \\(y\\) \u05D4\u05D5", {1, 0}},
        // Arabic, and a link around a formula's neighbour.
        {u"\u0645\u0631\u062D\u0628\u0627 \\(x\\) \u0639\u0627\u0644\u0645 \\(y\\) \u0646\u0635", {1, 0}},
        {u"Text [link](https://example.com) \\(x\\) \u05D0\u05D1 \\(y\\) more", {0, 1}},
        // No right-to-left letter: reading order.
        {u"\\(p\\) then \\(q\\) then \\(r\\)", {0, 1, 2}},
    };
    for (const Row& row : rows) {
        const QString md = QString::fromUtf16(row.markdown);
        GptMarkdown view(md, options());
        show(view, 900);
        MarkdownParagraph* p = firstParagraph(view);
        ASSERT_NE(p, nullptr) << md.toStdString();
        ASSERT_EQ(p->placeholderCount(), int(row.visual.size())) << md.toStdString();
        std::vector<int> byX(row.visual.size());
        std::iota(byX.begin(), byX.end(), 0);
        std::sort(byX.begin(), byX.end(),
                  [&](int a, int b) { return p->placeholderRect(a).x() < p->placeholderRect(b).x(); });
        // Every placeholder on the one line, and where the rule puts it.
        for (int i = 0; i < p->placeholderCount(); ++i)
            EXPECT_EQ(p->placeholderRect(i).center().y() / 8, p->placeholderRect(0).center().y() / 8)
                << md.toStdString();
        EXPECT_EQ(referenceOrder(p->text()), row.visual) << md.toStdString();
        EXPECT_EQ(byX, row.visual) << md.toStdString();
    }
}

}  // namespace
}  // namespace tovik::markdown

namespace tovik::markdown {
namespace {

TEST(Tables, ColumnWidthPolicies) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Max {
        std::vector<double> cells;
        double container, expected;
    };
    const Max maxRows[] = {
        {{}, inf, 50}, {{}, 30, 30}, {{20, 70, 40}, inf, 70}, {{20, 700, 40}, 300, 300}, {{10}, inf, 50}};
    for (const Max& r : maxRows) EXPECT_EQ(tableColumnMaxWidth(r.cells, r.container), r.expected);
    struct Min {
        std::vector<double> cells;
        double container;
        int columns;
        double expected;
    };
    const Min minRows[] = {
        {{}, inf, 3, 0},
        {{30, 80, 10}, inf, 3, 80},
        {{30, 80, 10}, 150, 3, 50},
        {{30, 80, 10}, 600, 3, 80},
        {{30}, 100, 0, 30},
        {{300}, 100, 0, 100},
    };
    for (const Min& r : minRows)
        EXPECT_EQ(wrapTableColumnMinWidth(r.cells, r.container, r.columns), r.expected);
}

QString wideTable() {
    return u"| Planet | What the probes found there |\n|---|---|\n"
           u"| Mars | Dry river beds, layered rock and seasonal flows of brine on the crater walls |\n"
           u"| Europa | An ocean under a crust of ice, kept liquid by the tides of Jupiter |\n"_qs;
}

TEST(Tables, AWrapTableNarrowsItsColumnsToTheWidthBeforeItScrolls) {
    GptMarkdownOptions scrolling = options();
    GptMarkdown wide(wideTable(), scrolling);
    show(wide, 420);
    auto* scrollGrid = wide.findChild<MdTableGrid*>();
    ASSERT_NE(scrollGrid, nullptr);
    EXPECT_GT(scrollGrid->width(), 420);  // natural width: it scrolls

    GptMarkdownOptions wrapping = options();
    wrapping.styleSheet.table = TableStyle{.overflow = TableOverflow::wrap};
    GptMarkdown md(wideTable(), wrapping);
    show(md, 420);
    auto* grid = md.findChild<MdTableGrid*>();
    auto* viewport = md.findChild<MdTableViewport*>();
    ASSERT_TRUE(grid && viewport);
    EXPECT_LE(grid->width(), viewport->width());
    EXPECT_GT(grid->height(), scrollGrid->height());  // its cells wrap onto more lines
    // No column narrower than its longest word: the words stay whole.
    for (auto* cell : grid->findChildren<MarkdownParagraph*>())
        EXPECT_GE(cell->width() + 1, cell->minimumTextWidth()) << cell->text().toStdString();
    // Wider again, the columns take their natural widths back.
    show(md, 1400);
    EXPECT_EQ(grid->width(), scrollGrid->width());
    // Narrower than the longest words: it scrolls, at the words' widths.
    show(md, 120);
    EXPECT_GT(grid->width(), 120);
}

}  // namespace
}  // namespace tovik::markdown

namespace tovik::markdown {
namespace {

// An answer closed (or rebuilt) while one of its images is still loading: the view goes at once,
// with its request, and nothing runs on it afterwards. The image server, on 127.0.0.1, never answers.
TEST(Images, AViewDestroyedWhileItsImageLoadsGoesCleanly) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString url = u"http://127.0.0.1:"_qs + QString::number(server.serverPort()) + u"/a.png"_qs;
    // Deleted with the paragraph around it, as a closed answer deletes its images.
    auto* paragraph = new QWidget();
    QPointer<MdImageView> view = new MdImageView(url, 40.0, 30.0, QString(), paragraph);
    paragraph->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 5000));
    EXPECT_EQ(view->status(), MdImageView::Status::loading);
    delete paragraph;
    QCoreApplication::processEvents();
    EXPECT_FALSE(view);
    server.close();
}

TEST(Images, ThePlaceholderIsASquareFittedToTheImagesBox) {
    struct Row {
        std::optional<double> width, height;
        int column;  // the width the view is laid out at
        int side;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt, 600, 80},  // no size given: 80
        {200, 100, 600, 100},                   // the smaller side
        {std::nullopt, 50, 600, 50},
        {120, std::nullopt, 600, 120},
        {400, 400, 300, 300},  // never wider than the column
        {std::nullopt, std::nullopt, 60, 60},
    };
    for (const Row& r : rows) {
        // A failed load shows the error box at once.
        MdImageView view(u"data:text/plain,hello"_qs, r.width, r.height);
        ASSERT_EQ(view.status(), MdImageView::Status::failed);
        view.resize(r.column, view.heightForWidth(r.column));
        view.show();
        EXPECT_EQ(view.heightForWidth(r.column), r.side);
        EXPECT_EQ(view.placeholderSize(), QSize(r.side, r.side));
    }
}

}  // namespace
}  // namespace tovik::markdown
