// The style records between two looks, the sheet's list and task-line entries as the rendered
// view shows them, and the store of list-dot line metrics.
#include "kiv_markdown/widgets/block_widgets.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "kiv_markdown/widgets/markdown_paragraph.h"
#include "kiv_markdown/widgets/style_sheet.h"
#include "kiv_markdown/widgets/table_viewport.h"
#include "kiv_markdown/widgets/tests/test_look.h"
#include "platform/paint/color_alpha.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tovik::markdown {
namespace {

struct Blend {
    const char* name;
    bool atStart, atMiddle, atEnd;
};

// The blend at 0, 0.5 and 1 against a, middle and end (b when a field of only one side stays).
template <typename T, typename Lerp>
Blend blend(const char* name, const T& a, const T& b, const T& middle, Lerp lerp, std::optional<T> end = {}) {
    return {name, lerp(a, b, 0.0) == a, lerp(a, b, 0.5) == middle, lerp(a, b, 1.0) == end.value_or(b)};
}

TEST(StyleLerp, EachKindOfRecordIsItsEndsAtZeroAndOneAndItsBlendInTheMiddle) {
    const QColor black(0, 0, 0), tan(200, 100, 50), half(100, 50, 25);

    // Colours and sizes blend, a size on one side only stays, the weight moves by hundreds,
    // flags change at the middle.
    TextStyle ta, tb, tm;
    ta.color = black, ta.fontSize = 10, ta.weight = 400, ta.italic = false, ta.letterSpacing = 1;
    tb.color = tan, tb.fontSize = 20, tb.weight = 700, tb.italic = true;
    tm.color = half, tm.fontSize = 15, tm.weight = 600, tm.italic = true, tm.letterSpacing = 1;
    TextStyle te = tb;
    te.letterSpacing = 1;

    // Two present records blend field by field; a width on one side stays, a radius on one side
    // shrinks to nothing.
    CodeBlockStyle ca, cb, cm;
    ca.borderWidth = 1, ca.fontSize = 12.5, ca.copyLabel = u"Copy"_qs, ca.radius = 12;
    ca.backgroundColor = black;
    cb.borderWidth = 3, cb.copyLabel = u"Kopieren"_qs, cb.backgroundColor = tan;
    cm.borderWidth = 2, cm.fontSize = 12.5, cm.copyLabel = u"Kopieren"_qs, cm.radius = 6;
    cm.backgroundColor = half;
    CodeBlockStyle ce = cb;
    ce.fontSize = 12.5, ce.radius = 0;

    // A present inline code style blends into an empty one: colours fade, paddings shrink.
    InlineCodeStyle ia, ie;
    ia.fontSizeFactor = 0.94, ia.padding = Insets::symmetric(0, 2), ia.textColor = tan;
    ie.fontSizeFactor = 0.94, ie.padding = Insets(), ie.textColor = QColor(200, 100, 50, 0);
    InlineCodeStyle im = ie;
    im.padding = Insets::symmetric(0, 1), im.textColor = QColor(200, 100, 50, 128);

    LinkStyle la{black, black, true}, lb{tan, tan, false}, lm{half, half, false};

    SourceTagStyle sa, sb, sm;
    sa.backgroundColor = black, sa.size = 20, sa.padding = Insets::all(2);
    sb.backgroundColor = tan, sb.size = 30, sb.shape = SourceTagShape::rectangle, sb.padding = Insets::all(4);
    sm.backgroundColor = half, sm.size = 25, sm.shape = SourceTagShape::rectangle;
    sm.padding = Insets::all(3);

    TableStyle tba, tbb, tbm;
    tba.borderColor = black, tba.borderWidth = 1, tba.overflow = TableOverflow::scroll;
    tbb.borderColor = tan, tbb.borderWidth = 3, tbb.overflow = TableOverflow::wrap;
    tbm.borderColor = half, tbm.borderWidth = 2, tbm.overflow = TableOverflow::wrap;

    // An alert's radius on one side shrinks to nothing; its title changes at the middle.
    AlertStyle aa, ab, am;
    aa.accentColor = black, aa.title = u"Note"_qs, aa.radius = 6;
    ab.accentColor = tan, ab.title = u"Hinweis"_qs;
    am.accentColor = half, am.title = u"Hinweis"_qs, am.radius = 3;
    AlertStyle ae = ab;
    ae.radius = 0;

    const CheckboxStyle xa{5.0, false}, xb{9.0, true}, xm{7.0, true};
    const ListStyle lia{}, lib{BulletShape::rectangle};

    // The sheet goes entry by entry: the list entry present on one side only is gone from the middle.
    GptMarkdownStyleSheet ga, gb, gm;
    ga.checkbox = xa, ga.list = lib;
    gb.checkbox = xb;
    gm.checkbox = xm;

    GptMarkdownThemeData da, db, dm;
    da.hrThickness = 1, da.hrColor = black, da.dark = false;
    db.hrThickness = 3, db.hrColor = tan, db.dark = true;
    dm.hrThickness = 2, dm.hrColor = half, dm.dark = true;

    using OptCode = std::optional<CodeBlockStyle>;
    using OptInline = std::optional<InlineCodeStyle>;
    using OptLink = std::optional<LinkStyle>;
    const std::vector<Blend> cases = {
        blend("text style", ta, tb, tm, &TextStyle::lerp, std::optional(te)),
        blend("code block", OptCode(ca), OptCode(cb), OptCode(cm), &CodeBlockStyle::lerp,
              std::optional<OptCode>(ce)),
        blend("inline code", OptInline(ia), OptInline(InlineCodeStyle()), OptInline(im),
              &InlineCodeStyle::lerp, std::optional<OptInline>(ie)),
        blend("link", OptLink(la), OptLink(lb), OptLink(lm), &LinkStyle::lerp),
        blend("source tag", sa, sb, sm, &SourceTagStyle::lerp),
        blend("table", tba, tbb, tbm, &TableStyle::lerp),
        blend("alert", aa, ab, am, &AlertStyle::lerp, std::optional(ae)),
        blend("checkbox", xa, xb, xm, &CheckboxStyle::lerp),
        blend("list", lia, lib, lib, &ListStyle::lerp),
        blend("sheet", ga, gb, gm, &GptMarkdownStyleSheet::lerp),
        blend("theme data", da, db, dm, [](const auto& a, const auto& b, double t) { return a.lerp(b, t); }),
    };
    for (const Blend& c : cases) {
        EXPECT_TRUE(c.atStart) << c.name;
        EXPECT_TRUE(c.atMiddle) << c.name;
        EXPECT_TRUE(c.atEnd) << c.name;
    }
    // One side absent: the present record up to the middle, nothing from it on.
    for (const auto& [t, expected] : {std::pair(0.0, OptCode(ca)), std::pair(0.4, OptCode(ca)),
                                      std::pair(0.5, OptCode()), std::pair(1.0, OptCode())}) {
        EXPECT_EQ(CodeBlockStyle::lerp(ca, std::nullopt, t), expected) << t;
        EXPECT_EQ(LinkStyle::lerp(la, std::nullopt, t).has_value(), expected.has_value()) << t;
    }
    EXPECT_EQ(CodeBlockStyle::lerp(std::nullopt, cb, 0.5), cb);
    // Inline code is absent whenever its first side is; the theme data stays itself without another.
    for (const double t : {0.0, 0.5, 1.0})
        EXPECT_EQ(InlineCodeStyle::lerp(std::nullopt, ia, t), std::nullopt) << t;
    EXPECT_EQ(da.lerp(std::nullopt, 0.7), da);
}

void showSized(QWidget& w, int width = 400) {
    w.resize(width, w.heightForWidth(width));
    w.show();
    QCoreApplication::processEvents();
    w.resize(width, w.heightForWidth(width));
    QCoreApplication::processEvents();
}

// The dot's box in the item's gutter: where the dark pixels are, and whether its corner is dark.
struct Dot {
    QRect box;
    bool cornerFilled = false;
};

Dot dotOf(HangingItem* item) {
    const QImage img = item->grab().toImage();
    auto dark = [&](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.alpha() > 200 && c.red() < 100;
    };
    Dot d;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < int(item->indent()) - 10; ++x)
            if (dark(x, y)) d.box |= QRect(x, y, 1, 1);
    if (!d.box.isEmpty()) d.cornerFilled = dark(d.box.left(), d.box.top());
    return d;
}

TEST(Lists, ASheetsSquareBulletShapeDrawsTheDotAsASquareInTheSamePlace) {
    auto render = [](std::optional<ListStyle> list) {
        GptMarkdownOptions o;
        o.render = test::lightLook();
        o.style.fontSize = 40;  // a dot of 12 px, so its corners tell the shapes apart
        o.styleSheet.list = list;
        GptMarkdown md(u"- an item\n- another"_qs, o);
        showSized(md);
        const auto items = md.findChildren<HangingItem*>();
        EXPECT_EQ(items.size(), 2);
        return items.isEmpty() ? Dot{} : dotOf(items.front());
    };
    const Dot round = render(std::nullopt), square = render(ListStyle{BulletShape::rectangle});
    const Dot explicitRound = render(ListStyle{BulletShape::circle});
    ASSERT_FALSE(round.box.isEmpty());
    EXPECT_EQ(square.box, round.box);
    EXPECT_EQ(explicitRound.box, round.box);
    EXPECT_FALSE(round.cornerFilled);
    EXPECT_FALSE(explicitRound.cornerFilled);
    EXPECT_TRUE(square.cornerFilled);
}

// A sheet's table, quote and alert entries change what they set; everything else keeps its
// default, and an alert without an accent of its own keeps its type's. With TOVIK_SHOTS_DIR set,
// both renderings are saved there.
TEST(StyleSheet, TableQuoteAndAlertEntriesOverrideOnlyWhatTheySet) {
    const QColor orange(0xFF, 0x80, 0x00), blue(0x00, 0x40, 0xFF);
    const QString text = u"| a | b |\n|---|---|\n| 1 | 2 |\n\n> quoted\n\n> [!CAUTION]\n> careful"_qs;
    auto render = [&](const GptMarkdownStyleSheet& sheet, RenderConfig look) {
        GptMarkdownOptions o;
        o.render = look;
        o.styleSheet = sheet;
        auto md = std::make_unique<GptMarkdown>(text, o);
        showSized(*md, 500);
        return md;
    };
    RenderConfig dark = test::lightLook();
    dark.dark = true;
    const auto plain = render({}, dark);
    const auto grids = plain->findChildren<MdTableGrid*>();
    const auto boxes = plain->findChildren<QuoteBox*>();
    ASSERT_EQ(grids.size(), 1);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(*grids[0]->style().borderColor, dark.onSurface);
    EXPECT_EQ(*grids[0]->style().borderWidth, 1.0);
    EXPECT_EQ(boxes[0]->look().barWidth, 3.0);
    EXPECT_EQ(boxes[1]->look().barColor, QColor::fromRgba(0xFFF85149u));
    EXPECT_EQ(boxes[1]->look().background, paint::withAlpha(QColor::fromRgba(0xFFF85149u), 0.12));

    GptMarkdownStyleSheet sheet;
    sheet.table = TableStyle{.borderColor = orange};
    sheet.blockQuote = BlockQuoteStyle{.barWidth = 6, .barColor = blue};
    AlertStyle alert;
    alert.title = u"Careful now"_qs;
    alert.radius = 0;
    sheet.alert = alert;
    const auto styled = render(sheet, dark);
    if (const QString shots = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !shots.isEmpty()) {
        plain->grab().save(shots + "/markdown_sheet_defaults.png");
        styled->grab().save(shots + "/markdown_sheet_entries.png");
    }
    const auto grid = styled->findChild<MdTableGrid*>();
    const auto quotes = styled->findChildren<QuoteBox*>();
    ASSERT_TRUE(grid);
    ASSERT_EQ(quotes.size(), 2);
    EXPECT_EQ(*grid->style().borderColor, orange);
    EXPECT_EQ(*grid->style().borderWidth, 1.0);
    EXPECT_EQ(*grid->style().overflow, TableOverflow::scroll);
    EXPECT_EQ(quotes[0]->look().barColor, blue);
    EXPECT_EQ(quotes[0]->look().barWidth, 6.0);
    EXPECT_EQ(quotes[0]->look().padding, (Insets{8, 0, 0, 0}));
    EXPECT_EQ(quotes[1]->look().barColor, QColor::fromRgba(0xFFF85149u));
    EXPECT_EQ(quotes[1]->look().radius, 0.0);
    QStringList titles;
    for (const MarkdownParagraph* p : quotes[1]->findChildren<MarkdownParagraph*>()) titles << p->text();
    EXPECT_TRUE(titles.join(u'|').contains(u"Careful now"_qs)) << titles.join(u'|').toStdString();
}

// The box behind inline code: tight around the code's own font by default, the line's full
// height with max. A tall formula on the line tells the two apart.
TEST(InlineCode, ATightBoxHugsTheCodesFontAMaxBoxFillsTheLine) {
    auto boxRows = [](std::optional<CodeBoxHeight> height) {
        GptMarkdownOptions o;
        o.render = test::lightLook();
        o.style.fontSize = 16;
        InlineCodeStyle code;
        code.backgroundColor = QColor(0xFF, 0x00, 0x00);
        code.borderWidth = 0;
        code.padding = Insets();
        code.heightStyle = height;
        o.styleSheet.inlineCode = code;
        GptMarkdown md(u"`mm` and \\(\\frac{a}{b}\\)"_qs, o);
        showSized(md);
        if (const QString shots = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !shots.isEmpty())
            md.grab().save(
                shots + (height == CodeBoxHeight::max ? "/inline_code_max.png" : "/inline_code_tight.png"));
        auto* p = md.findChild<MarkdownParagraph*>();
        const QImage img = p->grab().toImage();
        const QRectF box = p->rangeBoxes(p->codeRuns().at(0).start, p->codeRuns().at(0).end).at(0);
        const int x = int(box.center().x());
        int rows = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            rows += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
        return std::pair(rows, box.height());
    };
    const auto [tight, lineHeight] = boxRows(std::nullopt);
    const auto [explicitTight, unused] = boxRows(CodeBoxHeight::tight);
    const auto [max, maxLine] = boxRows(CodeBoxHeight::max);
    EXPECT_EQ(explicitTight, tight);
    EXPECT_NEAR(max, maxLine, 1.5);
    EXPECT_GT(tight, 10);
    EXPECT_LT(tight, max - 4);
}

// A new colour for the source chips (a theme change) blends from the one shown: the same chip
// starts in its old colour and ends in the new one.
TEST(SourceTags, ANewColourBlendsFromTheOldOne) {
    const QColor orange(0xFF, 0x80, 0x00), blue(0x00, 0x40, 0xFF);
    GptMarkdownOptions o;
    o.render = test::lightLook();
    SourceTagStyle s;
    s.backgroundColor = orange;
    o.styleSheet.sourceTag = s;
    GptMarkdown md(u"A claim [1].\n\n[1]: https://example.com/one"_qs, o);
    showSized(md);
    QWidget* chip = md.findChild<MarkdownParagraph*>()->placeholderWidget(0);
    ASSERT_NE(chip, nullptr);
    const QPoint inside(5, chip->height() / 2);  // left of the label, inside the circle
    EXPECT_EQ(chip->grab().toImage().pixelColor(inside), orange);
    s.backgroundColor = blue;
    o.styleSheet.sourceTag = s;
    md.setOptions(o);
    ASSERT_EQ(md.findChild<MarkdownParagraph*>()->placeholderWidget(0), chip);
    EXPECT_EQ(chip->grab().toImage().pixelColor(inside), orange);
    QTest::qWait(300);
    EXPECT_EQ(chip->grab().toImage().pixelColor(inside), blue);
}

struct Change {
    MarkerKind kind;
    int index;
    bool value;
    bool operator==(const Change&) const = default;
};

TEST(TaskLines, AnInteractiveMarkerChangesOnATapAndTellsTheCallerAPlainOneDoesNothing) {
    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(interactive ? "interactive" : "plain");
        std::vector<Change> changes;
        GptMarkdownOptions o;
        o.render = test::lightLook();
        o.style.fontSize = 16;
        if (interactive) o.styleSheet.checkbox = CheckboxStyle{std::nullopt, true};
        o.onMarkerChanged = [&](MarkerKind kind, int index, bool value) {
            changes.push_back({kind, index, value});
        };
        GptMarkdown md(u"[ ] first\n\n- [x] second, in a list\n\n( ) a choice\n\n[ ] third"_qs, o);
        showSized(md);
        auto rows = md.findChildren<MarkerRow*>();
        ASSERT_EQ(rows.size(), 4);
        std::sort(rows.begin(), rows.end(), [&](MarkerRow* a, MarkerRow* b) {
            return a->mapTo(&md, QPoint()).y() < b->mapTo(&md, QPoint()).y();
        });
        auto tapMarker = [](MarkerRow* row) {
            QTest::mouseClick(row, Qt::LeftButton, {}, row->markerBox().center().toPoint());
        };

        tapMarker(rows[1]);  // the ticked task line
        tapMarker(rows[3]);
        // A tap on the content is the content's, not the marker's.
        auto* content = rows[0]->findChild<MarkdownParagraph*>();
        ASSERT_NE(content, nullptr);
        QTest::mouseClick(content, Qt::LeftButton, {}, content->rect().center());
        tapMarker(rows[2]);  // the choice
        tapMarker(rows[2]);  // a chosen one stays chosen

        if (!interactive) {
            EXPECT_TRUE(changes.empty());
            EXPECT_EQ(
                std::vector<bool>({rows[0]->value(), rows[1]->value(), rows[2]->value(), rows[3]->value()}),
                std::vector<bool>({false, true, false, false}));
            continue;
        }
        const std::vector<Change> expected = {
            {MarkerKind::checkbox, 1, false}, {MarkerKind::checkbox, 2, true}, {MarkerKind::radio, 0, true}};
        EXPECT_EQ(changes, expected);
        EXPECT_EQ(std::vector<bool>({rows[0]->value(), rows[1]->value(), rows[2]->value(), rows[3]->value()}),
                  std::vector<bool>({false, false, true, true}));
    }
}

TEST(BulletMetrics, APairIsMeasuredOnceANewFontAnewAndTheStoreEmptiesWholeAt128) {
    QFont small;
    small.setPixelSize(14);
    QFont large = small;
    large.setPixelSize(30);
    const BulletMetrics first = BulletMetrics::of(small);
    const std::size_t stored = BulletMetrics::cachedCount();
    EXPECT_GT(first.height, 0);
    EXPECT_GT(first.baseline, 0);
    EXPECT_EQ(BulletMetrics::of(small), first);
    EXPECT_EQ(BulletMetrics::cachedCount(), stored);  // a hit stores nothing

    const BulletMetrics bigger = BulletMetrics::of(large);
    EXPECT_GT(bigger.height, first.height);
    EXPECT_GT(bigger.baseline, first.baseline);
    EXPECT_EQ(BulletMetrics::cachedCount(), stored + 1);
    // The scale is half of the key: the same font at twice the scale is the larger line.
    EXPECT_GT(BulletMetrics::of(small, 2).height, first.height);

    for (int i = 1; i <= 128 && BulletMetrics::cachedCount() < 128; ++i)
        BulletMetrics::of(small, 1 + i / 1000.0);
    ASSERT_EQ(BulletMetrics::cachedCount(), 128u);
    BulletMetrics::of(small, 3);  // the 129th pair empties the store first
    EXPECT_EQ(BulletMetrics::cachedCount(), 1u);
    EXPECT_EQ(BulletMetrics::of(small), first);  // measured again, the same line
    EXPECT_EQ(BulletMetrics::cachedCount(), 2u);
}

}  // namespace
}  // namespace tovik::markdown
