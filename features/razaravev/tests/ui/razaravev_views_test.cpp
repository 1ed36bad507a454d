// The views of a research answer, offscreen: the HTML pieces and link rules, tables (checked
// against BeautifulSoup's selectors), images, chart cards and the progress views.
#include "features/answer/public/answer_html_view.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_html.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_graph_card.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_progress_views.h"
#include "features/razaravev/presentation/widgets/razaravev_theme.h"
#include "platform/json/json.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/launch_recorder.h"

#include <QAbstractSeries>
#include <QChart>
#include <QImage>
#include <QLegend>
#include <QPieSeries>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QPointer>
#include <tuple>

namespace tovik::razaravev {
namespace {

// Link tests that watch both ways out of an answer: the launcher records what would be opened by
// the system, and the replaced full-size opener records what would go to the image viewer. No
// browser or viewer appears.
struct Links : ::testing::Test {
    // Every URL that would reach the system's launcher, by scheme.
    test::LaunchRecorder launcher{{"http", "https", "mailto", "file", "javascript", "myapp"}};
    QList<QUrl> viewer;
    // The opener is shared by the whole process and returned by reference. This copy is taken when
    // the fixture is constructed, before SetUp replaces it, so TearDown can put it back.
    std::function<void(QWidget*, const QUrl&)> saved = razaravevFullSizeOpener();
    void SetUp() override {
        // The replacement holds a pointer to this fixture, so it must not outlive it; a later test
        // would otherwise call into a destroyed object.
        razaravevFullSizeOpener() = [this](QWidget*, const QUrl& u) { viewer.append(u); };
    }
    void TearDown() override { razaravevFullSizeOpener() = saved; }
};

TEST_F(Links, ImagesGoToTheViewerAndOnlyWebLinksLeave) {
    QWidget context;
    const struct {
        const char* text;
        const char* href;
        // How many times each way out is taken. An image goes to the viewer by its extension,
        // whatever its case and query, or by "full size" in the link text. Other web and mail
        // links are launched, with spaces around the address ignored. Relative addresses and other
        // schemes go nowhere, and the scheme comes first: a local file named .png with a full-size
        // text is still refused.
        int viewer;
        int launched;
    } cases[] = {
        {"photo", "https://x.example/a.PNG?x=1", 1, 0},
        {"Open FULL size", "https://x.example/page", 1, 0},
        {"report", " https://x.example/report ", 0, 1},
        {"mail", "mailto:team@x.example", 0, 1},
        {"relative", "/img/a.png", 0, 0},
        {"relative", "img/a.png", 0, 0},
        {"script", "javascript:alert(1)", 0, 0},
        {"file", "file:///etc/passwd", 0, 0},
        {"deep link", "myapp://connect?x=1", 0, 0},
        {"full size file", "file:///tmp/a.png", 0, 0},
        {"empty", "   ", 0, 0},
    };
    for (const auto& c : cases) {
        // Both records are emptied so that each case counts only its own link.
        viewer.clear();
        launcher.opened.clear();
        openRAzaravevAnswerLink(&context, c.text, c.href);
        EXPECT_EQ(viewer.size(), c.viewer) << c.href;
        EXPECT_EQ(launcher.opened.size(), c.launched) << c.href;
    }
    // A link the system does not open is only logged, by its address.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
    openRAzaravevAnswerLink(&context, QStringLiteral("the notes"), QStringLiteral(" file:///tmp/notes.txt "));
    // The logged form keeps only the scheme, host and path. The user part, the query and the
    // fragment of this address must not reach the log.
    openRAzaravevAnswerLink(&context, QStringLiteral("the share"),
                            QStringLiteral("smb://ann:pw@files.test/share?token=s3cret#top"));
    // The former handler returns before the checks, so the list holds only what the two links
    // logged.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_TRUE(logged.contains(QStringLiteral("Could not open answer link: file:///tmp/notes.txt")))
        << logged.join('|').toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Could not open answer link: smb://files.test/share")))
        << logged.join('|').toStdString();
    EXPECT_FALSE(logged.join('|').contains(QStringLiteral("s3cret"))) << logged.join('|').toStdString();
}

TEST_F(Links, HostileHtmlRendersWithoutLaunchingOrLoading) {
    QString html = QStringLiteral("<p>before</p>");
    // Ten thousand nested elements: code that walks the tree by recursion would need a stack frame
    // or more for each level.
    for (int i = 0; i < 10000; ++i) html += QStringLiteral("<div>");
    html += QStringLiteral("deep");
    for (int i = 0; i < 10000; ++i) html += QStringLiteral("</div>");
    html += QStringLiteral(
        "<script>alert('x')</script><p><a href=\"javascript:alert(1)\">js</a> "
        "<a href=\"file:///etc/passwd\">file</a> <a href=\"myapp://x\">app</a></p>");
    RAzaravevAnswerHtml view;
    view.resize(600, 400);
    view.setHtml(html);
    view.show();
    test::settle();
    bool sawScript = false;
    // The answer is a mix of text, table and image pieces. Links live in the text panes, and the
    // cast gives null for the others.
    for (QWidget* piece : view.pieces()) {
        if (auto* text = qobject_cast<answer::AnswerHtmlPane*>(piece)) {
            // Gathered over all panes, since the script's text could turn up in any of them.
            sawScript = sawScript || text->plainText().contains("alert('x')");
            // Each label is tried in each pane, as the test does not depend on which pane holds
            // the link.
            for (const char* label : {"js", "file", "app"}) text->activateLinkWithText(label);
        }
    }
    EXPECT_FALSE(sawScript);
    // The three links must take neither way out, so both records stay empty.
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_TRUE(viewer.isEmpty());
}

TEST(RAzaravevAnswerHtml, SplitsTablesImagesAndFullSizeLinks) {
    RAzaravevAnswerHtml view;
    // One of each kind of block, with two borderline ones: an image without an address and a table
    // whose only row has no cells.
    view.setHtml(
        QStringLiteral("<h2>T</h2><p>text</p><p><img></p><p><img src=\"https://x.example/a.png\"></p>"
                       "<p><a href=\"https://x.example/a.png\">Open full size</a></p>"
                       "<table><tr></tr></table><table><tr><td>a</td></tr></table><p>end</p>"));
    QStringList kinds;
    // The class name without its namespace identifies the piece. The heading and its paragraph
    // share one text view, the image without an address is still a piece, and the table without
    // cells yields none, so six pieces remain.
    for (QWidget* w : view.pieces())
        kinds.append(QString::fromLatin1(w->metaObject()->className()).section("::", -1));
    EXPECT_EQ(kinds, QStringList({"AnswerHtmlView", "RAzaravevAnswerImage", "RAzaravevAnswerImage",
                                  "RAzaravevFullSizeLink", "RAzaravevHtmlTable", "AnswerHtmlView"}));
    auto* empty = qobject_cast<RAzaravevAnswerImage*>(view.pieces()[1]);
    EXPECT_EQ(empty->heightForWidth(600), 0) << "an img without src leaves no gap";
    auto* image = qobject_cast<RAzaravevAnswerImage*>(view.pieces()[2]);
    // At a width of 1000 the box is 320 px high; in a column of 300 it takes the full width.
    EXPECT_EQ(image->imageBox(1000).height(), 320);
    EXPECT_EQ(image->imageBox(300).width(), 300);
}

// Streamed in pieces that split tags, comments and words, the answer keeps the views of its
// finished blocks and ends with the same text, tables and images as when set at once.
TEST(RAzaravevAnswerHtml, AGrowingAnswerKeepsItsFinishedBlocks) {
    QString html;
    for (int i = 0; i < 120; ++i) {
        html += QStringLiteral(
                    "<h2>Part %1</h2><p>Text <b>bold</b> of part %1, with <a href=\"https://x.example/%1\">a "
                    "link</a>.</p>")
                    .arg(i);
        // True for parts 7, 47 and 87, which makes the three tables counted below.
        if (i % 40 == 7)
            html +=
                QStringLiteral("<table><tr><th>A</th><th>B</th></tr><tr><td>%1</td><td>2</td></tr></table>")
                    .arg(i);
        // Once in the text: a comment that contains a bracket and a script with a loose "<", both
        // of which can mislead a splitter that looks for tags in unfinished HTML. The one image is
        // here too.
        if (i == 50)
            html += QStringLiteral(
                "<!-- a note > with a bracket --><p><img "
                "src=\"https://x.example/a.png\"></p><br><script>x<y</script>");
    }
    // Describes a view by its text and its numbers of tables and images. Runs of white space are
    // collapsed, so it does not matter where the text was divided into panes.
    const auto summary = [](const RAzaravevAnswerHtml& view) {
        QString text;
        int tables = 0, images = 0;
        for (QWidget* piece : view.pieces()) {
            if (auto* t = qobject_cast<answer::AnswerHtmlPane*>(piece)) text += t->plainText() + u' ';
            // The comparison gives 0 or 1, which adds one for each piece of that type.
            tables += qobject_cast<RAzaravevHtmlTable*>(piece) != nullptr;
            images += qobject_cast<RAzaravevAnswerImage*>(piece) != nullptr;
        }
        return std::make_tuple(text.simplified(), tables, images);
    };
    RAzaravevAnswerHtml whole;
    whole.setHtml(html);
    RAzaravevAnswerHtml grown;
    grown.resize(700, 500);
    grown.show();
    QPointer<QWidget> first;
    // The steps have no relation to the markup, so the cuts fall anywhere. The bound goes one step
    // past the end to make sure that the last round sets the full text: for 3000 characters the
    // cuts are 37, 1034, 2031 and 3028, and left() limits the last one to 3000.
    for (qsizetype at = 37; at < html.size() + 997; at += 997) {
        grown.setHtml(html.left(at));
        QCoreApplication::processEvents();  // as between two flushes of a stream
        // Remembered once more than two pieces exist, when the first one is followed by others and
        // so is finished. QPointer turns null if the view is deleted, so a rebuilt block would be
        // noticed below.
        if (!first && grown.pieces().size() > 2) first = grown.pieces().first();
    }
    EXPECT_EQ(summary(grown), summary(whole));
    EXPECT_EQ(std::get<1>(summary(whole)), 3);
    EXPECT_EQ(std::get<2>(summary(whole)), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(grown.pieces().first(), first.data()) << "the first block's view was kept";
    test::settle();
    for (QWidget* piece : grown.pieces())
        EXPECT_TRUE(piece->isVisible()) << "blocks hidden while they fill are shown again";
    // This text does not begin with the earlier one, so nothing of the earlier answer may be left.
    grown.setHtml(QStringLiteral("<p>other</p>"));
    test::settle();
    EXPECT_EQ(std::get<0>(summary(grown)), "other") << "a text that does not extend starts over";
}

TEST(RAzaravevHtmlTable, FiveColumnsAreAThousandPixelsAndScroll) {
    // The body stands before the head in this source, to show that the rows are not simply taken
    // in document order. The foot row is left out because there are head and body rows, which
    // leaves two.
    const html::HtmlDocument doc = html::HtmlDocument::parseFragment(
        QStringLiteral("<table><tbody><tr><td>1</td><td>2</td></tr></tbody><thead><tr><th>a</th><th>b</"
                       "th><th>c</th><th>d</th>"
                       "<th>e</th></tr></thead><tfoot><tr><td>f</td></tr></tfoot></table>"));
    const QList<RAzaravevTableRow> rows = razaravevTableRows(doc, doc.querySelector(doc.root(), u"table"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].isHeader) << "head rows first";
    EXPECT_EQ(rows[1].cells, QStringList({"1", "2"}));
    RAzaravevHtmlTable table(rows);
    // The widest row sets the number of columns: the head has five cells, the body row only two.
    EXPECT_EQ(table.columnCount(), 5);
    // The grid is 1001 px wide, a thousand for the five columns, or 200 each, and one pixel more.
    // At a width of 600 it has to scroll.
    EXPECT_EQ(table.gridWidth() - 1, 1000);
    table.resize(600, table.height());
    table.show();
    test::settle();
    EXPECT_TRUE(table.scrollsSideways());
}

// A paint of a band of the grid (what a frame repaints as the answer streams) draws there what a
// whole paint draws: the rows it skips are the ones wholly outside the band, borders included.
TEST(RAzaravevHtmlTable, ABandPaintsAsTheWholeGridDoes) {
    QList<RAzaravevTableRow> rows{{true, {"Quarter", "Revenue"}}};
    for (int r = 0; r < 8; ++r) {
        // Row 3 gets 60 letters with a space at index 10, so it wraps and becomes taller than the
        // others. A band therefore cannot be found by dividing by one fixed row height.
        const QString revenue = r == 3 ? QString(60, u'w').replace(10, 1, u' ') : "1 M";  // wraps
        rows.append({false, {QStringLiteral("Q%1").arg(r), revenue}});
    }
    RAzaravevHtmlTable table(rows);
    QWidget* grid = table.widget();
    ASSERT_NE(grid, nullptr);
    QImage whole(grid->size(), QImage::Format_ARGB32_Premultiplied);
    // A colour that stands out, so that a pixel left unpainted in only one of the two images makes
    // them differ.
    whole.fill(Qt::magenta);
    grid->render(&whole);
    // A band from the middle of the grid, and the single pixel lines at its top and bottom, where
    // only the outer border or the edge of a row is touched.
    for (const QRect band : {QRect(0, grid->height() / 3, grid->width(), 40), QRect(0, 0, grid->width(), 1),
                             QRect(0, grid->height() - 1, grid->width(), 1)}) {
        QImage part(grid->size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::magenta);
        // The region limits what is painted, and the offset puts it at the same place in the image
        // as in the grid, so one rectangle cuts the matching part from both images.
        grid->render(&part, band.topLeft(), QRegion(band));
        EXPECT_EQ(part.copy(band), whole.copy(band)) << band.y();
    }
}

// The rows of each table as BeautifulSoup's select() reads them, the oracle of the row rules.
TEST(RAzaravevHtmlTable, RowsMatchBeautifulSoup) {
    // One table for each rule: head before body; rows without sections, where a row of only th is
    // a head, a mixed one is not and an empty one is dropped; a foot left out beside a body; text
    // inside inline tags; and a table nested in a cell.
    const QStringList tables = {
        "<table><thead><tr><th>h</th></tr></thead><tbody><tr><td> x </td><td>y</td></tr></tbody></table>",
        "<table><tr><td>a</td></tr><tr><th>only th</th></tr><tr><th>k</th><td>v</td></tr><tr></tr></table>",
        "<table><tbody><tr><td>b</td></tr></tbody><tfoot><tr><td>foot</td></tr></tfoot></table>",
        "<table><tr><td><b>bold</b> and <i>it</i></td></tr></table>",
        "<table><tr><td>outer<table><tr><th>inner</th></tr></table></td></tr></table>",
    };
    QTemporaryDir dir;
    QFile input(dir.filePath("tables.json"));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.write(json::dumpUtf8(json::stringArray(tables)));
    // Closing writes the buffered data out before the other process opens the file.
    input.close();
    QProcess py;
    py.start(
        "/usr/bin/python3",
        {"-c",
         "import json,sys\nfrom bs4 import BeautifulSoup\nout=[]\n"
         "for t in json.load(open(sys.argv[1])):\n"
         "  table=BeautifulSoup(t,'html.parser').find('table')\n"
         "  rows=table.select('thead tr')+table.select('tbody tr')\n"
         "  rows=rows or table.select('tr')\n  res=[]\n"
         "  for r in rows:\n"
         "    cells=[c.get_text().strip() for c in r.select('th, td')]\n"
         "    head=(r.parent and r.parent.name=='thead') or (bool(r.select('th')) and not r.select('td'))\n"
         "    if cells: res.append({'h':bool(head),'c':cells})\n"
         "  out.append(res)\nprint(json.dumps(out))\n",
         input.fileName()});
    // An interpreter that does not start, or takes more than 30 seconds, fails the test here. One
    // that ends with an error, as without the bs4 module, leads to the skip below.
    ASSERT_TRUE(py.waitForFinished(30000));
    if (py.exitCode() != 0)
        GTEST_SKIP() << "python3-bs4 is not available: " << py.readAllStandardError().toStdString();
    const Json expected = *json::parse(py.readAllStandardOutput());
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const html::HtmlDocument doc = html::HtmlDocument::parseFragment(tables[i]);
        // Built with the same keys as the script's output, h for the head flag and c for the
        // cells, so the two can be compared directly.
        Json got = Json::array();
        for (const RAzaravevTableRow& r : razaravevTableRows(doc, doc.querySelector(doc.root(), u"table")))
            got.push_back(Json{{"h", r.isHeader}, {"c", json::stringArray(r.cells)}});
        EXPECT_EQ(got, expected[size_t(i)]) << tables[i].toStdString();
    }
}

TEST(RAzaravevGraphCard, PaletteLegendAndSeries) {
    // The palette has five colours and starts again, so index 5 has the colour of index 0.
    EXPECT_EQ(razaravevChartColor(5), razaravevChartColor(0));
    EXPECT_EQ(razaravevChartColor(4), QColor(0xF5, 0x9E, 0x0B));
    RAzaravevGraph pie{"p", "", RAzaravevGraphType::pie, {{"a", {}}, {"b", {{"x", 1}}}}};
    // Six points are one more than the palette has colours, so the last slice repeats the colour
    // of the first. The second series, "b", must not appear in the pie.
    for (int i = 0; i < 6; ++i) pie.series[0].points.append({QString::number(i), double(i + 1)});
    RAzaravevGraphCard pieCard(pie);
    EXPECT_EQ(pieCard.titleLabel(), nullptr) << "no title, only the chart";
    auto* slices = qobject_cast<QPieSeries*>(pieCard.chart()->series().first());
    ASSERT_EQ(pieCard.chart()->series().size(), 1);
    EXPECT_EQ(slices->count(), 6) << "the first series only";
    EXPECT_EQ(slices->slices()[5]->color(), slices->slices()[0]->color());
    // A pie without series still makes a series object with no slices, so the code that reads the
    // chart finds one.
    RAzaravevGraphCard emptyPie(RAzaravevGraph{"e", "Empty", RAzaravevGraphType::pie, {}});
    EXPECT_EQ(qobject_cast<QPieSeries*>(emptyPie.chart()->series().first())->count(), 0);

    // A single series without a name needs no legend. With a second, named one the legend appears.
    RAzaravevGraph line{"l", "Line", RAzaravevGraphType::line, {{"", {{"a", 1}, {"b", 3}}}}};
    EXPECT_FALSE(RAzaravevGraphCard(line).chart()->legend()->isVisible());
    line.series.append({"named", {{"a", 2}, {"b", 2}}});
    EXPECT_TRUE(RAzaravevGraphCard(line).chart()->legend()->isVisible());
    RAzaravevGraph area{"a", "Area", RAzaravevGraphType::area, {{"s", {{"a", 1}, {"b", 3}}}}};
    RAzaravevGraphCard areaCard(area);
    // One area in the data becomes two chart series, and the filled one comes first, with its line
    // drawn over it.
    EXPECT_EQ(areaCard.chart()->series().size(), 2) << "the fill and its top line";
    EXPECT_EQ(areaCard.chart()->series()[0]->type(), QAbstractSeries::SeriesTypeArea);
}

TEST(RAzaravevProgressViews, LinesRevealOnceAndStepsShowTheirState) {
    RAzaravevStreamingAnswer answer;
    // The second argument tells whether the answer is still streaming. With no lines, it decides
    // between "Thinking…" and an empty placeholder.
    answer.setLines({}, true);
    EXPECT_EQ(answer.placeholderText(), "Thinking…");
    answer.setLines({"one"}, true);
    EXPECT_TRUE(answer.line(0)->isAnimating());
    // The first line grows in place, while the second is new and starts its own reveal.
    answer.setLines({"one more", "two"}, true);
    EXPECT_EQ(answer.line(0)->text(), "one more");
    EXPECT_TRUE(answer.line(1)->isAnimating());
    // Waits for the second reveal to end, so that the check after the next update would catch a
    // line that starts again.
    ASSERT_TRUE(test::spinUntil([&] { return !answer.line(1)->isAnimating(); }, std::chrono::seconds(3)));
    answer.setLines({"one more words", "two"}, true);
    EXPECT_FALSE(answer.line(0)->isAnimating()) << "a growing line never starts again";
    RAzaravevStreamingAnswer still;
    // An answer that is not streaming shows its lines at once, without a reveal.
    still.setLines({"a", "b"}, false);
    EXPECT_FALSE(still.line(1)->isAnimating());
    still.setLines({}, false);
    EXPECT_EQ(still.placeholderText(), "");

    RAzaravevAnswerLoading loading;
    EXPECT_EQ(loading.rowTexts(0), QStringList({"Thinking…"}));
    // The fields are id, label, detail, duration and done. The three rows cover a done step with a
    // detail, a running one whose detail repeats its label, and a running one with a detail of its
    // own.
    loading.setSteps({{"1", "Search", "12 pages", 0, true},
                      {"2", "Read", "Read", 0, false},
                      {"3", "Sum", "notes", 0, false}});
    // An assertion and not an expectation, since the rows are read by index below.
    ASSERT_EQ(loading.rowCount(), 3);
    EXPECT_TRUE(loading.rowDone(0));
    EXPECT_EQ(loading.rowTexts(0), QStringList({"Search"})) << "a done step shows no detail";
    EXPECT_EQ(loading.rowTexts(1), QStringList({"Read"})) << "a detail equal to its label is not repeated";
    EXPECT_EQ(loading.rowTexts(2), QStringList({"Sum", "notes"}));
    EXPECT_FALSE(loading.rowDone(2));

    RAzaravevPromptHeading heading(
        "a prompt that is long enough to wrap across more than one line of the bubble");
    // In a column of 500 the bubble is at most 410 px wide and stands at the right. The right edge
    // of a QRect is its last pixel, so 499 means flush with the column.
    EXPECT_LE(heading.bubbleRect(500).width(), 410);
    EXPECT_EQ(heading.bubbleRect(500).right(), 499);
    // Black is 0 and white is 1 in each channel, so the result of 0.3 shows that white counts for
    // three tenths of the mix.
    EXPECT_EQ(razaravevFillOver(Qt::black, Qt::white), QColor::fromRgbF(0.3f, 0.3f, 0.3f));
}

}  // namespace
}  // namespace tovik::razaravev
