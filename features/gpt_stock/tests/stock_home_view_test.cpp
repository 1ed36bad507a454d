// The market home offscreen: headers by width, the tab bar mapped by name, the selected tab not
// reloaded, refresh spinning until its reload ends; the trades table's arrows, pages and sideways
// scroll; 5 against 6 news items; an error that arrives while loading; hostile links and headlines.
#include "features/assistant_kit/tests/case_table.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_cubit.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_search_cubit.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_home_page.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_sections.h"
#include "features/gpt_stock/tests/stock_fake_repo.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace stock_home_view_test {

using namespace tovik;
using namespace tovik::gpt_stock;
using Fake = fakes::FakeStockRepo;

namespace {

// Holds one fake repository per test and a page that open() can rebuild at another width. The
// refresh test expects a chart call for AAPL, so a change to these quotes must be matched there.
// Tests put their data and holds into repo before open(), because opening the page starts the
// loads.
struct HomePageFixture : ::testing::Test {
    std::shared_ptr<Fake> repo = [] {
        auto r = std::make_shared<Fake>();
        r->chartKeyWithSymbol = true;
        r->quotesValue = {StockQuote{.symbol = "AAPL", .name = "Apple"}, StockQuote{.symbol = "MSFT"}};
        return r;
    }();
    std::shared_ptr<GptStockHomeCubit> cubit;
    std::unique_ptr<ui::AppTheme> root;
    // Not owned here: open() hands the page to root, so this pointer is stale once root is reset.
    QWidget* page = nullptr;

    // The factory captures the shared pointer by value, so the inline search and the home cubit
    // answer from the same fake, and a test can steer both through repo.
    void SetUp() override {
        // The expanded header's inline search takes its own holder from the locator.
        locator().registerFactory<GptStockSearchCubit>(
            [r = repo] { return std::make_shared<GptStockSearchCubit>(r); });
    }
    // The widgets go first and the event loop then drains what they left pending. The locator is
    // emptied last, so nothing still alive can ask it for a search cubit that is no longer
    // registered.
    void TearDown() override {
        root.reset();
        test::settle();
        locator().reset();
    }
    // Can be called several times in one test, as the width table does: the old tree is dropped
    // before the new cubit and page are made. An ASSERT in this helper leaves just the helper, not
    // the calling test, so a failed open shows up again in the checks that follow.
    void open(int width) {
        root.reset();
        // A fixed day keeps the state independent of the date on which the tests run.
        cubit = std::make_shared<GptStockHomeCubit>(repo, QDate(2025, 3, 5));
        page = makeGptStockHomePage(cubit);
        root = std::make_unique<ui::AppTheme>(page);
        root->resize(width, 900);
        root->show();
        ASSERT_TRUE(test::spinUntil([&] { return page->findChild<ui::TovikPullToRefresh*>() != nullptr; }));
        // Quotes and chart have separate loading flags, and both must drop before the page counts
        // as loaded. Otherwise a late chart call could slip into the call list after a test has
        // cleared it.
        ASSERT_TRUE(
            test::spinUntil([&] { return !cubit->state().usLoading && !cubit->state().chartLoading; }));
        test::settle();
    }
    // The position is the pill's place in the bar, counted from zero, not the value of the tab's
    // enumeration. The click runs synchronously, and settling lets the page rebuild before the
    // caller looks for widgets, so pointers taken before a tap may be stale after it.
    void tapTab(int position) {
        QWidget* bar = page->findChild<QWidget*>("stock-home-tabs");
        auto* pill = qobject_cast<QAbstractButton*>(
            bar->findChild<QWidget*>(QStringLiteral("stock-tab-%1").arg(position)));
        ASSERT_NE(pill, nullptr);
        pill->click();
        test::settle();
    }
    // Reads the left margin of the first item in the header's layout. A missing header gives -1,
    // which matches no expected inset, so a wrong breakpoint fails the comparison instead of
    // crashing.
    int headerInset(const char* header) {
        QWidget* h = page->findChild<QWidget*>(header);
        if (!h) return -1;
        QWidget* top = h->layout()->itemAt(0)->widget();
        return top->layout()->contentsMargins().left();
    }
};

// The items carry no body and no picture. Tests that need either set it themselves, and titles
// count from zero.
QList<NewsItem> news(int n) {
    QList<NewsItem> out;
    for (int i = 0; i < n; ++i)
        out << NewsItem{.title = QString("Headline %1").arg(i), .url = "https://news.example/a"};
    return out;
}

// Compares the whole string and searches all descendants, hidden ones included, so it proves that
// a text exists, not that it can be seen.
bool hasText(QWidget* w, const QString& text) {
    for (auto* t : w->findChildren<ui::TovikText*>())
        if (t->text() == text) return true;
    return false;
}

}  // namespace

TEST_F(HomePageFixture, HeadersByWidthAndTheirInsets) {
    // Two breakpoints, each tested one pixel below and at the bound: 600 widens the inset from 24
    // to 32, and 840 swaps the compact header for the expanded one while the inset stays at 32.
    const assistant_kit::Cases<int, const char*, int> cases = {{599, "stock-home-compact-header", 24},
                                                               {600, "stock-home-compact-header", 32},
                                                               {839, "stock-home-compact-header", 32},
                                                               {840, "stock-home-expanded-header", 32}};
    for (const auto& [width, header, inset] : cases) {
        open(width);
        EXPECT_EQ(headerInset(header), inset) << width;
        // Exactly one way to search exists at each width: the inline bar from 840 on, the separate
        // search widget below it.
        EXPECT_EQ(page->findChild<QWidget*>("stock-search-bar") != nullptr, width >= 840) << width;
        EXPECT_EQ(page->findChild<QWidget*>("stock-home-search") != nullptr, width < 840) << width;
    }
}

TEST_F(HomePageFixture, TabsByNameNoReloadOfTheSelectedOneAndRefreshSpinsUntilDone) {
    open(1000);
    // Opening the page has already recorded calls, so the list must be empty for the next check to
    // mean that the tap loaded nothing.
    repo->calls.clear();
    tapTab(0);  // already selected
    EXPECT_TRUE(repo->calls.isEmpty());
    tapTab(4);  // "Predictions" is the fourth value of the enumeration, the fifth pill
    EXPECT_EQ(cubit->state().tab, GptStockHomeTab::predictions);
    // Counted from zero, 3 is the enumeration value of predictions, so casting the position to the
    // enumeration would select the wrong tab here.
    tapTab(3);
    EXPECT_EQ(cubit->state().tab, GptStockHomeTab::politicians);

    // The refresh part needs the market tab again, and clearing afterwards ensures that the chart
    // call found at the end comes from the refresh and not from opening or switching tabs.
    tapTab(0);
    repo->calls.clear();
    // The hold must be in place before the refresh starts. Without it the fake could answer during
    // settle(), and the spinning state would be over before it is checked.
    repo->hold("marketQuotes");
    auto* refresh = page->findChild<ui::TovikPullToRefresh*>();
    refresh->triggerRefresh();
    test::settle();
    EXPECT_TRUE(refresh->isRefreshing());
    // The data stay on show while the reload runs.
    EXPECT_NE(page->findChild<QWidget*>("stock-overview-card-selected"), nullptr);
    repo->open("marketQuotes");
    ASSERT_TRUE(test::spinUntil([&] { return !refresh->isRefreshing(); }));
    // The refresh reloads the selected symbol's chart along with the quotes.
    EXPECT_TRUE(repo->calls.contains("chart:AAPL|1D"));
}

TEST_F(HomePageFixture, TradesTableArrowsPagesAndSidewaysScroll) {
    repo->politiciansValue = {
        PoliticianTrade{.name = "Ro Khanna", .symbol = "AAPL", .amount = "$1,001 - $15,000"}};
    // 560 is below the table's minimum of 640, which the sideways scroll checks further down
    // depend on.
    open(560);
    tapTab(3);
    ASSERT_TRUE(
        test::spinUntil([&] { return page->findChild<QWidget*>("stock-politicians-table") != nullptr; }));
    test::settle();
    // Sorted by symbol ascending at first: "Transaction" carries the up arrow, the rest the neutral icon.
    QWidget* table = page->findChild<QWidget*>("stock-politicians-table");
    // One arrow and four neutral icons account for five sortable columns, so a new sortable column
    // changes the second count.
    EXPECT_EQ(table->findChildren<QWidget*>("stock-sort-up").size(), 1);
    EXPECT_EQ(table->findChildren<QWidget*>("stock-sort-none").size(), 4);
    EXPECT_TRUE(hasText(table, "Page 1 of 1"));
    // A single trade fills one page, so there is nowhere to go in either direction.
    for (const char* b : {"stock-politicians-previous", "stock-politicians-next"})
        EXPECT_FALSE(table->findChild<QWidget*>(b)->isEnabled()) << b;
    // Narrower than 640: the table keeps its width and scrolls sideways.
    auto* scroll = table->findChild<QScrollArea*>("stock-politicians-scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_GE(scroll->widget()->width(), 640);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);

    // The first click moves the sort from symbol to amount and the second reverses it, which is
    // how the test arrives at descending.
    auto* amount = qobject_cast<QAbstractButton*>(table->findChild<QWidget*>("stock-politicians-header-4"));
    amount->click();
    test::settle();
    // Looked up again from the page, because the first click may have rebuilt the table and left
    // the old button pointer dangling.
    amount = qobject_cast<QAbstractButton*>(page->findChild<QWidget*>("stock-politicians-header-4"));
    amount->click();
    test::settle();
    EXPECT_EQ(cubit->state().politicianSort, PoliticianSort::amount);
    EXPECT_FALSE(cubit->state().politicianAscending);
    EXPECT_NE(page->findChild<QWidget*>("stock-sort-down"), nullptr);
}

// Calls the tab builders directly with a hand-made state, without cubit or repository. A built
// tree reflects the state it was given, so each change to the state is followed by a new build.
TEST(StockHomeViews, NewsSplitErrorsWhileLoadingAndHostileContent) {
    // Declared first and therefore destroyed last, so the theme outlives the trees built below it.
    ui::AppTheme theme(new QWidget);
    const GptStockHomeActions none;
    GptStockHomeState s = GptStockHomeState::initial(QDate(2025, 3, 5));
    s.quotes = {StockQuote{.symbol = "AAPL"}};
    s.news = news(5);
    std::unique_ptr<QWidget> five(gptStockUsMarketTab(s, 1000, none));
    // Up to five items fit in the summary, so with exactly five the trending block is left out
    // altogether.
    EXPECT_NE(five->findChild<QWidget*>("stock-market-summary"), nullptr);
    EXPECT_EQ(five->findChild<QWidget*>("stock-trending-news"), nullptr);
    s.news[0].text = "Body";
    std::unique_ptr<QWidget> folded(gptStockUsMarketTab(s, 1000, none));
    QWidget* row = folded->findChild<QWidget*>("stock-summary-row");
    ASSERT_NE(row, nullptr);
    // The tree is never shown, so isVisible() would be false for every label. isVisibleTo(row)
    // asks whether the text would appear if the row did, which is what folding changes. A missing
    // label also counts as not shown.
    const auto bodyShown = [&] {
        for (auto* t : row->findChildren<ui::TovikText*>())
            if (t->text() == "Body") return t->isVisibleTo(row);
        return false;
    };
    EXPECT_FALSE(bodyShown());
    row->findChild<QAbstractButton*>()->click();
    EXPECT_TRUE(bodyShown());
    row->findChild<QAbstractButton*>()->click();
    EXPECT_FALSE(bodyShown());
    s.news = news(6);
    std::unique_ptr<QWidget> six(gptStockUsMarketTab(s, 1000, none));
    ASSERT_NE(six->findChild<QWidget*>("stock-trending-news"), nullptr);
    // Of six items the summary takes five, which leaves one card for the trending block.
    EXPECT_EQ(
        six->findChild<QWidget*>("stock-trending-news")->findChildren<QWidget*>("stock-news-card").size(), 1);

    // An error that arrives while a load still runs keeps the placeholder.
    GptStockHomeState c = GptStockHomeState::initial(QDate(2025, 3, 5));
    // Both flags are set at once to fix their priority: loading wins, and the same error appears
    // as soon as loading ends. The name is read from the returned widget itself, since the
    // placeholder or error is the whole tab.
    c.cryptoLoading = true;
    c.cryptoError = "down";
    std::unique_ptr<QWidget> loading(gptStockCryptoTab(c, 1000, none));
    EXPECT_EQ(loading->objectName(), "stock-crypto-loading");
    c.cryptoLoading = false;
    std::unique_ptr<QWidget> failed(gptStockCryptoTab(c, 1000, none));
    EXPECT_EQ(failed->objectName(), "stock-crypto-error");

    // Only web addresses are opened or loaded; headlines are text, never markup.
    const std::pair<const char*, bool> addresses[] = {{"https://news.example/a", true},
                                                      {" http://x.example ", true},
                                                      {"file:///etc/passwd", false},
                                                      {"javascript:alert(1)", false},
                                                      {"", false},
                                                      {"news.example/a", false}};
    // Surrounding spaces are tolerated, but the scheme must be http or https. An address with no
    // scheme is refused rather than completed, and so is an empty one.
    for (const auto& [a, ok] : addresses) EXPECT_EQ(gptStockWebAddress(a), ok) << a;
    // The order matters: the first five items go to the summary and the last two become cards. One
    // card therefore has a file link and the other a web link with spaces around it, while the
    // script link sits in the summary.
    s.news = {NewsItem{.title = "<img src=x>", .url = "javascript:alert(1)", .image = "file:///etc/passwd"},
              NewsItem{.title = "b"},
              NewsItem{.title = "c"},
              NewsItem{.title = "d"},
              NewsItem{.title = "e"},
              NewsItem{.title = "<b>bold</b>", .url = "file:///etc/passwd", .image = "file:///etc/hosts"},
              NewsItem{.title = "fine", .url = " https://news.example/ok "}};
    s.heatmap = {HeatmapSector{.sector = "Tech", .stocks = {StockQuote{.symbol = "<i>X</i>"}}}};
    int opened = 0;
    GptStockHomeActions counting;
    counting.openNews = [&](const NewsItem&) { ++opened; };
    std::unique_ptr<QWidget> hostile(gptStockUsMarketTab(s, 1000, counting));
    EXPECT_TRUE(hasText(hostile.get(), "<img src=x>"));
    EXPECT_TRUE(hasText(hostile.get(), "<b>bold</b>"));
    EXPECT_TRUE(hasText(hostile.get(), "<i>X</i>"));
    // The exact strings were found above. This adds that no label is set to rich text, a format in
    // which the tags would be rendered instead of displayed.
    for (QLabel* l : hostile->findChildren<QLabel*>()) EXPECT_NE(l->textFormat(), Qt::RichText);
    EXPECT_TRUE(hostile->findChildren<ui::TovikNetworkImage*>().isEmpty());  // no file: picture is fetched
    const QList<QWidget*> cards = hostile->findChildren<QWidget*>("stock-news-card");
    ASSERT_EQ(cards.size(), 2);
    for (QWidget* card : cards) {
        // A press and a release at the same point make up a click. They are sent straight to the
        // card because the tree is never shown and so gets no real input. The release carries an
        // empty button set, as no button is held any longer by then.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(card, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, {}, {});
        QApplication::sendEvent(card, &release);
    }
    // The condition can't come true, so this simply runs the event loop for 200 ms. An open that
    // is delivered late is then still counted.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(opened, 1);  // the https one only
}

TEST_F(HomePageFixture, TheWideSearchListsEveryResultScrollsToTheFifthAndHidesOnAPressOutside) {
    QList<StockSearchResult> results;
    // Six results, with APH at index 4: the later checks rely on both the count and this order.
    for (const char* s : {"AAPL", "AMD", "AMZN", "APP", "APH", "ADBE"})
        results << StockSearchResult{.symbol = s, .name = QString(s) + " Inc.", .exchange = "NASDAQ"};
    repo->searchResults.insert("a", results);
    // Keeps the answer back so that the placeholder tiles can be observed. The key ends in the
    // typed text, so it must match what is typed below.
    repo->hold("search:a");
    // Well above 840, where the expanded header brings the inline search bar.
    open(1400);
    auto* field = page->findChild<ui::TovikInputField*>("stock-search-bar-field");
    ASSERT_NE(field, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(field->editor());
    edit->setFocus();
    QTest::keyClicks(edit, "a");
    // Searched from the window, because a list that hangs over the page need not be one of the
    // page's own children.
    QWidget* list = page->window()->findChild<QWidget*>("stock-search-bar-list");
    ASSERT_NE(list, nullptr);
    // While it runs: four placeholder tiles.
    ASSERT_TRUE(test::spinUntil(
        [&] { return list->isVisible() && list->findChild<QWidget*>("stock-search-shimmer-tile"); }));
    EXPECT_EQ(list->findChildren<QWidget*>("stock-search-shimmer-tile").size(), 4);
    repo->open("search:a");
    ASSERT_TRUE(
        test::spinUntil([&] { return !list->findChildren<QWidget*>("stock-search-tile").isEmpty(); }));
    test::settle();
    const QList<QWidget*> tiles = list->findChildren<QWidget*>("stock-search-tile");
    ASSERT_EQ(tiles.size(), 6);
    // Six tiles don't fit under this cap, which is why the list must scroll at all.
    EXPECT_LE(list->height(), 280);
    // The fifth is below the fold, and scrolling brings it into view.
    auto* scroll = list->findChild<QScrollArea*>("stock-search-bar-scroll");
    ASSERT_NE(scroll, nullptr);
    QWidget* fifth = tiles[4];
    EXPECT_EQ(fifth->accessibleName(), "APH");
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->ensureWidgetVisible(fifth);
    test::settle();
    // Translates the tile into the viewport's coordinates after scrolling. Containment means that
    // the tile is entirely visible, not just its edge.
    const QRect inView(fifth->mapTo(scroll->viewport(), QPoint()), fifth->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView));
    // The right edge of a tile stays inside the list, so nothing is cut off sideways.
    EXPECT_LE(tiles[0]->mapTo(list, QPoint(tiles[0]->width(), 0)).x(), list->width());

    // A press outside field and list hides it; focusing the field with its text shows it again.
    edit->clearFocus();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(10, 600));
    test::settle();
    EXPECT_FALSE(list->isVisible());
    edit->setFocus();
    test::settle();
    EXPECT_TRUE(list->isVisible());
    // The results survive hiding, so the list returns filled without new typing.
    EXPECT_EQ(list->findChildren<QWidget*>("stock-search-tile").size(), 6);
}

TEST(StockHomeViews, UsMarketPlaceholderHasFourOverviewCardsAndEverySection) {
    ui::AppTheme theme(new QWidget);
    GptStockHomeState s = GptStockHomeState::initial(QDate(2025, 3, 5));
    s.usLoading = true;
    for (const int width : {1400, 1000, 500}) {
        // The width goes in twice: the builder chooses the arrangement from its argument, while
        // resizing and showing the tree give the cards the real positions that are read below.
        std::unique_ptr<QWidget> tab(gptStockUsMarketTab(s, width, GptStockHomeActions{}));
        tab->resize(width, 900);
        tab->show();
        test::settle();
        // The placeholder is the tab's root, so its own name is checked; findChildren() on it
        // would look at descendants only.
        QWidget* loading = tab->objectName() == "stock-us-loading" ? tab.get() : nullptr;
        ASSERT_NE(loading, nullptr) << width;
        const QList<QWidget*> cards = loading->findChildren<QWidget*>("stock-overview-shimmer");
        ASSERT_EQ(cards.size(), 4) << width;  // as many as the quotes to come, so nothing jumps
        // Cards in one row share the same y, so the number of distinct values is the number of
        // rows: one at 1400, and two rows of two at 1000 and 500.
        QSet<int> rows;
        for (QWidget* c : cards) rows << c->y();
        EXPECT_EQ(rows.size(), width >= 1200 ? 1 : 2) << width;
        EXPECT_NE(loading->findChild<QWidget*>("stock-graph-loading"), nullptr);
        for (const char* part : {"stock-summary-shimmer", "stock-heatmap-shimmer", "stock-news-shimmer",
                                 "stock-prediction-shimmer"})
            EXPECT_NE(loading->findChild<QWidget*>(part), nullptr) << part;
        EXPECT_EQ(loading->findChildren<QWidget*>("stock-asset-shimmer").size(), 2);
    }
    // The Earnings tab's day: ten placeholder cards while it loads.
    s.earningsLoading = true;
    // Counting needs no geometry, so this tree is neither resized nor shown.
    std::unique_ptr<QWidget> earnings(gptStockEarningsTab(s, 1000, GptStockHomeActions{}));
    EXPECT_EQ(earnings->findChildren<QWidget*>("stock-earnings-shimmer").size(), 10);
}

TEST(StockHomeViews, WideNewsPicturesWithTheirCaptionAndTheEmptySlot) {
    ui::AppTheme theme(new QWidget);
    const GptStockHomeActions none;
    // Four items make the full wide block: one featured card and three at its side, two above and
    // one below. The 1200 selects the wide arrangement, while the block is actually laid out at
    // 1100.
    std::unique_ptr<QWidget> four(home_parts::trendingNews(news(4), 1200, false, none));
    four->resize(1100, 400);
    four->show();
    test::settle();
    const QList<QWidget*> cards = four->findChildren<QWidget*>("stock-news-card");
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0]->height(), 300);  // the featured card fills the block
    EXPECT_EQ(cards[1]->width(), cards[2]->width());
    EXPECT_EQ(cards[3]->width(), cards[1]->width());  // the third side card keeps its width
    EXPECT_EQ(cards[1]->y(), cards[2]->y());
    EXPECT_GT(cards[3]->y(), cards[1]->y());
    for (QWidget* card : cards) {
        QWidget* caption = card->findChild<QWidget*>("stock-news-caption");
        ASSERT_NE(caption, nullptr);
        // The caption's lower edge, translated into the card's coordinates, must equal the card's
        // height, so no gap is left beneath it.
        EXPECT_EQ(caption->mapTo(card, QPoint(0, caption->height())).y(),
                  card->height());  // along the bottom
        auto* title = caption->findChild<ui::TovikText*>("stock-news-title");
        EXPECT_EQ(title->effectiveColor(), QColor(Qt::white));
    }
    // Narrow: every item in the strip, 240 x 287.
    std::unique_ptr<QWidget> narrow(home_parts::trendingNews(news(7), 500, false, none));
    const QList<QWidget*> strip = narrow->findChildren<QWidget*>("stock-news-card");
    ASSERT_EQ(strip.size(), 7);
    for (QWidget* c : strip) EXPECT_EQ(c->size(), QSize(240, 287));
}

}  // namespace stock_home_view_test
