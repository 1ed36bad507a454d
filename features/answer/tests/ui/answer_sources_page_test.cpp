// The sources page over a window: it covers the window (it opened off-centre and ran past the
// right and bottom edges), keeps its cards at most 760 px wide, and a chosen card answers: it
// shades while pressed and says that its link is opening.
#include "features/answer/widgets/answer_sources_page.h"
#include "core/theme/theme_scope.h"
#include "features/answer/public/answer_route.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_hero.h"
#include "features/answer/widgets/answer_links.h"
#include "features/answer/widgets/answer_source_rail.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tovik::answer {
namespace {

// Checks the answer's sources page, and the rail that leads to it, as live widgets: lists are
// built here, shown under a theme, and then read back through accessible names, object names,
// geometry and grabbed pixels. Tests of the page alone hand it its lists directly, while the route
// tests go through openAnswerSources and find the page inside the window. Layout and theme changes
// are followed by a settling call before anything is measured, and dialogs and favicon flights are
// polled until they appear or end. The tests that follow links put a recording function in the
// shared URL launcher and put the saved one back when they finish with it.
QList<SourceTag> someSources(int n) {
    QList<AnswerSource> sources;
    for (int i = 0; i < n; ++i)
        sources << AnswerSource{QStringLiteral("https://site%1.example/page").arg(i),
                                QStringLiteral("Site %1").arg(i),
                                {},
                                QStringLiteral("A title"),
                                {},
                                {}};
    return SourceTag::fromAnswerList(sources);
}

// Titles count from 0, so the first of someImages(3) is "Picture 0", the name the rail test later
// looks for. The last three fields stay empty, so these pictures carry no link.
QList<HomeImage> someImages(int n) {
    QList<HomeImage> images;
    for (int i = 0; i < n; ++i)
        images << HomeImage{QStringLiteral("Picture %1").arg(i), QStringLiteral("Photos"), {}, {}, {}};
    return images;
}

// Reads the accessible name because it holds both the label and the count, such as "Images, 3", so
// one comparison covers the tabs' order, wording and numbers.
QStringList tabNames(const AnswerMediaTabBar* bar) {
    QStringList out;
    for (auto* b : bar->tabs()) out << b->accessibleName();
    return out;
}

// isVisibleTo(root) asks whether a text would show if root were shown. Texts under a hidden
// ancestor below root are left out, while root's own visibility does not matter.
QStringList shownTexts(const QWidget* root) {
    QStringList out;
    for (auto* t : root->findChildren<ui::TovikText*>())
        if (t->isVisibleTo(root)) out << t->text();
    return out;
}

// A page over its own themed root, as the route shows it.
struct PageHost {
    // Gives the page a size and lets it settle before the constructor returns, so a test may
    // measure or click at once. The last argument of the page is left empty, as these tests do not
    // use it.
    PageHost(int sources, int images, AnswerMediaTab first, QSize size = {1000, 700})
        : page(new AnswerSourcesPage(someSources(sources), someImages(images), first, QStringLiteral("t_"),
                                     {})),
          root(core::AppThemes::lightTheme(), new ui::AppTheme(page)) {
        root.resize(size);
        root.show();
        test::settle();
    }
    // Returns null when the page has no bar, so the table test asserts on it before reading tabs.
    // The pointer is looked up afresh on each call and is not kept here.
    AnswerMediaTabBar* bar() const { return page->findChild<AnswerMediaTabBar*>(); }
    // Counts the "open-source" buttons, one to a source card. findChildren also returns hidden
    // widgets, so a count of 0 on the images tab means that the source cards are not in the page
    // at all, not merely out of sight.
    int sourceCards() const {
        return int(page->findChildren<QAbstractButton*>(QStringLiteral("open-source")).size());
    }
    int imageCards() const {
        return int(page->findChildren<QWidget*>(QStringLiteral("image-picture-box")).size());
    }
    // Does nothing unless TOVIK_SHOTS_DIR is set, so a normal run writes no pictures. The result
    // of save() is not checked: a folder that does not exist gives no picture and no failed test.
    void shoot(const char* name) {
        if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty())
            root.grab().save(dir + QLatin1Char('/') + QLatin1String(name));
    }
    // Must stay declared before root. Members are initialised in the order of their declaration,
    // and root's initialiser already passes page on to the AppTheme.
    AnswerSourcesPage* page;
    core::ThemeScope root;
};

TEST(AnswerSourcesPageTabs, ShowsATabPerKindItHoldsAndTheCorrectedOneSelected) {
    const QString both = QStringLiteral("Sources & Images");
    // Each row gives the lists' sizes and the tab asked for, then what must come of it. Asking for
    // sources with 0 sources and 3 images selects "Images, 3" instead. The title names one kind
    // when only that kind is held, and both kinds when the page holds both or neither. The last
    // two numbers count the cards built, so the kind that is not selected expects 0.
    struct Case {
        int sources, images;
        AnswerMediaTab first;
        QStringList tabs;
        QString selected, title;
        int sourceCards, imageCards;
    } cases[] = {
        {2, 3, AnswerMediaTab::images, {"Sources, 2", "Images, 3"}, "Images, 3", both, 0, 3},
        {2, 3, AnswerMediaTab::sources, {"Sources, 2", "Images, 3"}, "Sources, 2", both, 2, 0},
        {0, 3, AnswerMediaTab::sources, {"Images, 3"}, "Images, 3", "Images", 0, 3},
        {2, 0, AnswerMediaTab::images, {"Sources, 2"}, "Sources, 2", "Sources", 2, 0},
        {0, 0, AnswerMediaTab::sources, {"Sources, 0"}, "Sources, 0", both, 0, 0},
    };
    for (const Case& c : cases) {
        PageHost host(c.sources, c.images, c.first);
        // Goes into each failure message, since the checks are the same lines for all the rows and
        // the line alone would not tell which row failed.
        const auto where = QStringLiteral("%1 sources, %2 images").arg(c.sources).arg(c.images).toStdString();
        ASSERT_NE(host.bar(), nullptr) << where;
        EXPECT_EQ(tabNames(host.bar()), c.tabs) << where;
        ASSERT_NE(host.bar()->selectedTab(), nullptr) << where;
        EXPECT_EQ(host.bar()->selectedTab()->accessibleName(), c.selected) << where;
        EXPECT_TRUE(shownTexts(host.page).contains(c.title)) << where;
        EXPECT_EQ(host.sourceCards(), c.sourceCards) << where;
        EXPECT_EQ(host.imageCards(), c.imageCards) << where;
        // The first two rows differ only in the tab asked for, so the condition names the tab as
        // well; that way one row alone writes this picture.
        if (c.sources == 2 && c.images == 3 && c.first == AnswerMediaTab::sources)
            host.shoot("sources_page_tabs.png");
        if (c.sources == 0 && c.images == 3) host.shoot("sources_page_only_images.png");
    }
}

// Narrowed below 560 (less its margins) the image grid goes from three columns to two, and back
// when widened; the cards stay as many.
TEST(AnswerSourcesPageTabs, TheImageGridRecolumnsWithTheWidth) {
    // Six pictures fill two rows of three or three rows of two. With fewer than three pictures the
    // wider layout could not show its third column.
    PageHost host(1, 6, AnswerMediaTab::images, {1000, 700});
    // Cards in one column share a left edge, so the number of different x positions is the number
    // of columns: six boxes in three columns leave three values in the set. Positions are mapped
    // to the page because x() alone is relative to each box's own parent.
    const auto columns = [&] {
        QSet<int> xs;
        for (auto* box : host.page->findChildren<QWidget*>(QStringLiteral("image-picture-box")))
            xs << box->mapTo(host.page, QPoint(0, 0)).x();
        return int(xs.size());
    };
    EXPECT_EQ(columns(), 3);
    // 500 px is below the 560 limit even before margins are taken off, while at 1000 px the 760 px
    // column less 32 px of margins leaves 728, well above it. Neither width sits near the switch,
    // so a small change of margin does not upset the test.
    host.root.resize(500, 700);
    test::settle();
    EXPECT_EQ(columns(), 2);
    EXPECT_EQ(host.imageCards(), 6);
    host.root.resize(1000, 700);
    test::settle();
    EXPECT_EQ(columns(), 3);
}

TEST(AnswerSourcesPageTabs, TheBarStandsOverTheListAtItsMeasure) {
    // 16 px at the sides of the list's column (at most 760 px, centred), 8 px above, 12 px below.
    for (const int width : {1000, 600}) {
        // The two widths lie on either side of the 760 px cap. At 1000 the column is 760, so the
        // bar is 728 wide and starts at (1000 - 760) / 2 + 16 = 136. At 600 the column is the
        // whole page, so the bar is 568 wide and starts at 16.
        PageHost host(2, 3, AnswerMediaTab::sources, {width, 700});
        QWidget* bar = host.bar();
        const QRect placed(bar->mapTo(host.page, QPoint(0, 0)), bar->size());
        const int column = std::min(width, 760);
        EXPECT_EQ(placed.width(), column - 32) << width;
        EXPECT_EQ(placed.left(), (width - column) / 2 + 16) << width;
        EXPECT_EQ(placed.height(), 44);
        auto* scroll = host.page->findChild<QScrollArea*>();
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first row
        // below the bar. scroll->y() is relative to the scroll area's parent while placed is in
        // page coordinates, so the two compare only while that parent's top is the page's top.
        EXPECT_EQ(scroll->y() - (placed.bottom() + 1), 12) << width;
        // Measured from the top of the bar's own parent, not from the page, so the 8 px does not
        // depend on the height of whatever stands above that parent.
        EXPECT_EQ(placed.top() - bar->parentWidget()->mapTo(host.page, QPoint(0, 0)).y(), 8) << width;
        // The cards below keep the same column.
        auto* card = host.page->findChild<AnswerFrame*>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->mapTo(host.page, QPoint(0, 0)).x(), placed.left()) << width;
        EXPECT_EQ(card->width(), placed.width()) << width;
        // One ground from the bars to the list's end (the list stood on the window colour).
        const QImage shot = host.page->grab().toImage();
        const QRgb surface = core::AppThemes::lightTheme()->scheme.surface.rgb();
        // x = 4 lies in the side margin at both widths, since the bar starts at 16 or further in.
        // The pixel therefore shows the ground beside the bar and not the bar itself; the next
        // check reads the same margin 4 px above the page's lower edge.
        EXPECT_EQ(shot.pixel(4, placed.center().y()), surface) << width;
        EXPECT_EQ(shot.pixel(4, shot.height() - 4), surface) << width;
    }
}

TEST(AnswerSourcesPageTabs, ATabClickSwitchesTheListOnThePageAndOnTheRail) {
    PageHost host(2, 3, AnswerMediaTab::sources);
    // value() gives null for an index past the end, where operator[] would stop the run. The
    // assertion then leaves only this lambda and the test goes on, so the checks after each click
    // are what show that the switch took place.
    auto click = [](AnswerMediaTabBar* bar, int index) {
        QAbstractButton* tab = bar->tabs().value(index);
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
        test::settle();
    };
    click(host.bar(), 1);
    EXPECT_EQ(host.page->tab(), AnswerMediaTab::images);
    EXPECT_EQ(host.bar()->selectedTab()->accessibleName(), QStringLiteral("Images, 3"));
    EXPECT_EQ(host.imageCards(), 3);
    EXPECT_EQ(host.sourceCards(), 0);
    host.shoot("sources_page_images_tab.png");
    // The selected tab again keeps it selected (it does not toggle off).
    click(host.bar(), 1);
    EXPECT_EQ(host.page->tab(), AnswerMediaTab::images);
    EXPECT_TRUE(host.bar()->tabs()[1]->isChecked());
    EXPECT_FALSE(host.bar()->tabs()[0]->isChecked());
    click(host.bar(), 0);
    EXPECT_EQ(host.page->tab(), AnswerMediaTab::sources);
    EXPECT_EQ(host.sourceCards(), 2);
    EXPECT_EQ(host.imageCards(), 0);

    // The rail carries the same bar, and its click switches the row.
    auto* rail = new AnswerSourceRail(someSources(2), someImages(3), QStringLiteral("r_"), {});
    // The rail gets a themed root of its own next to the page's. The two are separate widgets
    // here, so a click on the rail's bar is checked against the rail's tab and row only.
    core::ThemeScope root(core::AppThemes::lightTheme(), rail);
    root.resize(900, 200);
    root.show();
    test::settle();
    auto* railBar = rail->findChild<AnswerMediaTabBar*>();
    ASSERT_NE(railBar, nullptr);
    EXPECT_EQ(tabNames(railBar), (QStringList{"Sources, 2", "Images, 3"}));
    click(railBar, 1);
    EXPECT_EQ(rail->tab(), AnswerMediaTab::images);
    // first() needs a row that is not empty, so this stops the test before the next line would
    // read from an empty list.
    ASSERT_FALSE(rail->rowItems().isEmpty());
    EXPECT_EQ(rail->rowItems().first()->accessibleName(), QStringLiteral("Picture 0"));
    if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty())
        root.grab().save(dir + QStringLiteral("/source_rail_images_tab.png"));
}

TEST(AnswerSourcesPageEmpty, EachTabSaysItHasNothingUnderItsOwnIcon) {
    // Opened by the router without its lists: a single selected Sources tab at 0 over the empty state.
    auto* page = qobject_cast<AnswerSourcesPage*>(makeAnswerSourcesPage(std::any{}));
    ASSERT_NE(page, nullptr);
    core::ThemeScope root(core::AppThemes::lightTheme(), new ui::AppTheme(page));
    root.resize(800, 600);
    root.show();
    test::settle();
    EXPECT_TRUE(shownTexts(page).contains(QStringLiteral("Sources & Images")));
    EXPECT_EQ(tabNames(page->findChild<AnswerMediaTabBar*>()), QStringList{QStringLiteral("Sources, 0")});
    auto* empty = page->findChild<ui::TovikEmptyWidget*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleText()->text(), QStringLiteral("No sources available"));
    ASSERT_NE(empty->messageText(), nullptr);
    EXPECT_EQ(empty->messageText()->text(),
              QStringLiteral("Cited sources for this answer will appear here."));
    // The illustration, not the default icon circle: the kind's icon at 28 px in the secondary colour.
    EXPECT_EQ(empty->iconCircle(), nullptr);
    auto* icon = empty->findChild<QWidget*>(QStringLiteral("sources-page-empty-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(28, 28));
    const QImage drawn = icon->grab().toImage();
    const QColor secondary = core::AppThemes::lightTheme()->scheme.onSurfaceVariant;
    int inked = 0;
    // Only pixels that are nearly opaque and exactly the secondary colour count, which leaves out
    // the blended edges of the drawing. Alpha is tested apart because QColor::rgb() always reports
    // an opaque value. More than 20 of the icon's 28 x 28 = 784 pixels must match, so thin strokes
    // are enough but an empty box fails.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, y).alpha() > 200 && drawn.pixelColor(x, y).rgb() == secondary.rgb())
                ++inked;
    EXPECT_GT(inked, 20);
    if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty())
        root.grab().save(dir + QStringLiteral("/sources_page_empty.png"));

    // With both lists empty, the tab asked for still decides the words of the empty state: the
    // same empty page speaks of images here and of sources above.
    PageHost images(0, 0, AnswerMediaTab::images);
    auto* none = images.page->findChild<ui::TovikEmptyWidget*>();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->titleText()->text(), QStringLiteral("No images available"));
    ASSERT_NE(none->messageText(), nullptr);
    EXPECT_EQ(none->messageText()->text(), QStringLiteral("No images available for this answer."));
}

TEST(AnswerSourcesPageRoute, CoversTheWindowAndAnswersAChoice) {
    QList<QUrl> opened;
    auto saved = answerUrlLauncher();
    answerUrlLauncher() = [&](const QUrl& u) { opened << u; };
    // The first two windows are wider than the 760 px column, so the cap on the cards is at work.
    // The 700 px window is narrower, so there the cards are held by the window instead.
    for (const QSize size : {QSize(1000, 600), QSize(1400, 900), QSize(700, 500)}) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setMenuBar(new QMenuBar(&window));  // the host starts below the menu bar
        auto* host = new QWidget(&window);
        column->addWidget(host, 1);
        window.resize(size);
        window.show();
        test::settle();
        QList<AnswerSource> sources;
        // The third source has an empty address on purpose: it still gets a card, which the last
        // click of the loop uses.
        for (const char* u : {"https://www.example.org/guide", "https://news.example.com/a", ""})
            sources << AnswerSource{QString::fromLatin1(u),    QStringLiteral("Site"),          {},
                                    QStringLiteral("A title"), QStringLiteral("What it says."), {}};
        openAnswerSources(host, sources, {}, AnswerMediaTab::sources, QStringLiteral("t_"));
        test::settle();
        auto* page = window.findChild<AnswerSourcesPage*>();
        ASSERT_NE(page, nullptr);
        const QRect placed(page->mapTo(&window, QPoint(0, 0)), page->size());
        EXPECT_TRUE(window.rect().contains(placed)) << size.width() << " " << placed.x() << "," << placed.y()
                                                    << " " << placed.width() << "x" << placed.height();
        // Lying inside the window is not enough, as a page that is too small would pass that too.
        // Equal sizes show that the page fills its route.
        EXPECT_EQ(placed.size(), ui::ModalRoute::of(page)->size()) << size.width();  // the whole route
        const QList<AnswerFrame*> cards = page->findChildren<AnswerFrame*>();
        ASSERT_EQ(cards.size(), 3);
        for (auto* c : cards) EXPECT_LE(c->width(), 760 - 32) << size.width();

        // Pressed, the card shades; released, its link opens and a note says so.
        const QPoint inCard = cards[0]->rect().center();
        QTest::mousePress(cards[0], Qt::LeftButton, {}, inCard);
        EXPECT_TRUE(cards[0]->isPressed());
        QTest::mouseRelease(cards[0], Qt::LeftButton, {}, inCard);
        EXPECT_FALSE(cards[0]->isPressed());
        ASSERT_FALSE(opened.isEmpty());
        // opened gathers links over all three window sizes, so the newest entry is the one to
        // compare; its count would differ from round to round.
        EXPECT_EQ(opened.last(), QUrl(QStringLiteral("https://www.example.org/guide")));
        auto* note = ui::TovikSnackBar::current(page);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->message(), QStringLiteral("Opening example.org in your browser"));
        // A source without a link opens nothing.
        const int before = int(opened.size());
        QTest::mouseClick(cards[2], Qt::LeftButton, {}, cards[2]->rect().center());
        EXPECT_EQ(opened.size(), before);
        // Closes the route while its window still exists, since the window is a local of the loop
        // and goes at the end of this round.
        ui::ModalRoute::of(page)->close();
        test::settle();
    }
    answerUrlLauncher() = saved;
}

TEST(AnswerSourcesPageRoute, AnImageOpensItsDialogWithVisitSource) {
    // An image card opened its link at once; the Part shows the picture in a dialog with its title,
    // its domain, "Close" and "Visit Source" (which opens the link and leaves the dialog open).
    QList<QUrl> opened;
    auto saved = answerUrlLauncher();
    answerUrlLauncher() = [&](const QUrl& u) { opened << u; };
    QWidget window;
    auto* host = new QWidget(&window);
    (new QVBoxLayout(&window))->addWidget(host);
    window.resize(1000, 700);
    window.show();
    test::settle();
    // The two pictures cover both forms of the dialog: the first has a title and a link, the
    // second has neither and only names its source.
    const QList<AnswerImage> images{{{},
                                     {},
                                     QStringLiteral("Tram 28"),
                                     QStringLiteral("Photos"),
                                     QStringLiteral("https://www.pics.example/tram")},
                                    {{}, {}, QString(), QStringLiteral("Archive"), QString()}};
    openAnswerSources(host, {}, images, AnswerMediaTab::images, QStringLiteral("t_"));
    test::settle();
    auto* page = window.findChild<AnswerSourcesPage*>();
    ASSERT_NE(page, nullptr);
    const QList<AnswerFrame*> cards = page->findChildren<AnswerFrame*>();
    ASSERT_EQ(cards.size(), 2);
    // Each picture keeps the cards' 1.35 : 1 box at the width the grid gives it.
    for (QWidget* box : page->findChildren<QWidget*>(QStringLiteral("image-picture-box"))) {
        ASSERT_GT(box->height(), 0);
        // Sizes are whole pixels, so the ratio is rarely exact. A box 236 px wide would be 174.8
        // high; at 175 it gives about 1.349, well within the 0.02 allowed.
        EXPECT_NEAR(double(box->width()) / box->height(), 1.35, 0.02);
        EXPECT_EQ(box->width(), box->parentWidget()->width());
    }
    EXPECT_TRUE(opened.isEmpty());
    // Searches the whole window, because the dialog is not part of the page's own cards. Null
    // stands for "no such button on screen", so the same helper serves to wait for the dialog to
    // open and for it to close.
    auto shown = [&](const QString& label) -> QAbstractButton* {
        for (auto* b : window.findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == label) return b;
        return nullptr;
    };
    auto texts = [&] {
        QStringList out;
        for (auto* t : window.findChildren<ui::TovikText*>())
            if (t->isVisible()) out << t->text();
        return out;
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("pics.example"))) << "the card's domain line";
    QTest::mouseClick(cards[0], Qt::LeftButton, {}, cards[0]->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return shown(QStringLiteral("Visit Source")) != nullptr; }));
    EXPECT_TRUE(texts().contains(QStringLiteral("Tram 28")));
    shown(QStringLiteral("Visit Source"))->click();
    // Exactly one link proves two things: the button opened it, and the click on the card before
    // that opened only the dialog.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.pics.example/tram")));
    EXPECT_NE(shown(QStringLiteral("Close")), nullptr) << "the dialog stays open";
    shown(QStringLiteral("Close"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return shown(QStringLiteral("Close")) == nullptr; }));
    // Without a link: no "Visit Source"; the title falls back to "Image 2".
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, cards[1]->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return shown(QStringLiteral("Close")) != nullptr; }));
    EXPECT_EQ(shown(QStringLiteral("Visit Source")), nullptr);
    // The number is the picture's place counted from 1, so the entry at index 1 becomes "Image 2".
    EXPECT_TRUE(texts().contains(QStringLiteral("Image 2")));
    answerUrlLauncher() = saved;
}

TEST(AnswerSourcesPageRoute, WhatWasTappedOnTheRailFliesToItsPlaceOnThePage) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    QList<SourceTag> tags;
    for (const char* u : {"https://www.example.org/guide", "https://news.example.com/a"})
        tags << SourceTag::fromAnswerList({AnswerSource{
            QString::fromLatin1(u), QStringLiteral("Site"), {}, QStringLiteral("A title"), {}, {}}});
    auto* host = new QWidget(&window);
    column->addWidget(host, 1);
    // The prefix "turn_7_" has to be the same here and in the openAnswerSources call below. It
    // begins the tags of the favicons on the page, which the search for "turn_7_source_hero_"
    // relies on.
    auto* rail = new AnswerSourceRail(tags, {}, QStringLiteral("turn_7_"), [&](AnswerMediaTab tab) {
        QList<AnswerSource> sources;
        for (const char* u : {"https://www.example.org/guide", "https://news.example.com/a"})
            sources << AnswerSource{
                QString::fromLatin1(u), QStringLiteral("Site"), {}, QStringLiteral("A title"), {}, {}};
        openAnswerSources(host, sources, {}, tab, QStringLiteral("turn_7_"));
    });
    // Placed above host and outside it, so the page opens in host's part of the window while the
    // rail remains a widget of its own to fly back to.
    column->insertWidget(0, rail);
    window.resize(1000, 700);
    window.show();
    test::settle();
    rail->openAll();
    auto* page = window.findChild<AnswerSourcesPage*>();
    ASSERT_NE(page, nullptr);
    // Both favicons fly; their counterparts on the page wait unseen, then show where they stand.
    ASSERT_TRUE(test::spinUntil([] { return hero::flying() == 2; }));
    // The landing places are gathered while the flights are still under way, so the same widgets
    // can be checked twice: with a graphics effect during the flight and without one after it.
    QList<QWidget*> landing;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (hero::tagOf(w).startsWith(QStringLiteral("turn_7_source_hero_"))) landing << w;
    ASSERT_EQ(landing.size(), 2);
    for (QWidget* w : landing) EXPECT_NE(w->graphicsEffect(), nullptr);
    ASSERT_TRUE(test::spinUntil([] { return hero::flying() == 0; }));
    for (QWidget* w : landing) EXPECT_EQ(w->graphicsEffect(), nullptr);
    // Nothing is left to fly for a page opened some other way.
    EXPECT_EQ(hero::arrive(page), 0);
    // Leaving by the back arrow, the favicons fly home to the rail as it shows again.
    hero::depart(page);
    if (auto* route = ui::ModalRoute::of(page)) route->close();
    test::settle();
    // show() on a widget that is already visible sends no show event, so the rail is hidden first.
    // The fresh event is what stands for the rail coming back into view.
    rail->hide();
    rail->show();
    ASSERT_TRUE(test::spinUntil([] { return hero::flying() == 2; }));
    ASSERT_TRUE(test::spinUntil([] { return hero::flying() == 0; }));
}

TEST(AnswerSourcesPageRoute, EachCardsOpenSourceButtonOpensItsOwnLinkOnce) {
    QList<QUrl> opened;
    auto saved = answerUrlLauncher();
    answerUrlLauncher() = [&](const QUrl& u) { opened << u; };
    QList<AnswerSource> sources;
    for (const char* u : {"https://www.example.org/guide", "https://news.example.com/a", ""})
        sources << AnswerSource{
            QString::fromLatin1(u), QStringLiteral("Site"), {}, QStringLiteral("A title"), {}, {}};
    auto* page =
        new AnswerSourcesPage(SourceTag::fromAnswerList(sources), {}, AnswerMediaTab::sources, {}, {});
    core::ThemeScope root(core::AppThemes::lightTheme(), new ui::AppTheme(page));
    root.resize(700, 600);
    root.show();
    test::settle();
    const QList<QAbstractButton*> buttons =
        page->findChildren<QAbstractButton*>(QStringLiteral("open-source"));
    ASSERT_EQ(buttons.size(), 3);
    for (QAbstractButton* b : buttons) {
        EXPECT_EQ(b->toolTip(), QStringLiteral("Open source"));
        EXPECT_GE(b->width(), 32);
        EXPECT_GE(b->height(), 32);
        // The three dots draw: the button's grab holds pixels of the icon's colour, not only the card.
        const QImage grab = b->grab().toImage();
        // The corner pixel stands for the button's ground. Comparing lightness against it, with a
        // gap of more than 60 on a scale of 0 to 255, finds the dots whether they are darker or
        // lighter than the card, without naming either colour.
        const QColor ground = grab.pixelColor(0, 0);
        int inked = 0;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                if (std::abs(grab.pixelColor(x, y).lightness() - ground.lightness()) > 60) ++inked;
        EXPECT_GT(inked, 6);
    }
    // Clicked, the second card's button opens the second link, once (not again by the card's tap).
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, buttons[1]->rect().center());
    // The button sits on a card that opens the same link when tapped, so a click that reached both
    // would leave two entries here.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://news.example.com/a")));
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, buttons[0]->rect().center());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://www.example.org/guide")));
    // A source without a link: its button does nothing.
    QTest::mouseClick(buttons[2], Qt::LeftButton, {}, buttons[2]->rect().center());
    EXPECT_EQ(opened.size(), 2);
    answerUrlLauncher() = saved;

    // The website line is in the theme's secondary colour, and follows a switch to dark.
    auto siteLineColour = [&] {
        for (auto* t : page->findChildren<ui::TovikText*>())
            if (t->text() == QStringLiteral("example.org")) return t->effectiveColor();
        return QColor();
    };
    // With TOVIK_SHOTS_DIR set, the page is saved there in both themes.
    auto shoot = [&](const char* name) {
        if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty())
            root.grab().save(dir + QLatin1Char('/') + QLatin1String(name));
    };
    shoot("sources_page_light.png");
    EXPECT_EQ(siteLineColour(), core::AppThemes::lightTheme()->scheme.onSurfaceVariant);
    root.setTheme(core::AppThemes::darkTheme());
    test::settle();
    shoot("sources_page_dark.png");
    EXPECT_EQ(siteLineColour(), core::AppThemes::darkTheme()->scheme.onSurfaceVariant);
    // After the switch there must still be one button for each source: cards that were lost, or
    // built a second time beside the old ones, would change the count.
    EXPECT_EQ(page->findChildren<QAbstractButton*>(QStringLiteral("open-source")).size(), 3);
}

TEST(AnswerSourcesPageRoute, AFaviconsRingIsItsCardsSurfaceInEitherTheme) {
    // Without a colour of its own the ring was drawn black around every favicon.
    const auto tags = SourceTag::fromAnswerList({AnswerSource{{}, QStringLiteral("Site"), {}, {}, {}, {}}});
    for (const auto& theme : {core::AppThemes::lightTheme(), core::AppThemes::darkTheme()}) {
        // An invalid QColor stands for "no ring colour given", the case in which the favicon has
        // to take the surface colour from its theme. A new favicon is made for each theme, so this
        // covers the first drawing and not a switch of theme.
        auto* favicon = new SourceFavicon(tags.first(), QColor(), 32);
        core::ThemeScope root(theme, favicon);
        root.resize(32, 32);
        root.show();
        test::settle();
        const QImage img = favicon->grab().toImage();
        // On a 32 px favicon (16, 1) is the middle of the top edge and (1, 16) the middle of the
        // left edge, one pixel in, so both fall on the ring. The corners would lie outside the
        // circle.
        EXPECT_EQ(img.pixelColor(16, 1).rgb(), theme->scheme.surface.rgb());
        EXPECT_EQ(img.pixelColor(1, 16).rgb(), theme->scheme.surface.rgb());
    }
}

}  // namespace
}  // namespace tovik::answer
