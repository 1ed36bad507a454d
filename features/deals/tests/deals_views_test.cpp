// The directory page offscreen: columns by width, the two empty states, the search panel's life,
// opening a store through the URL launcher (exit click only after an open) and the coins chip.
#include "features/coins/public/coins_balance_manager.h"
#include "features/deals/presentation/blocs/deals_cubit.h"
#include "features/deals/presentation/pages/deals_page.h"
#include "features/deals/presentation/widgets/deals_grid.h"
#include "features/deals/tests/deals_fake_repo.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/launch_recorder.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace deals_views_test {

using namespace tovik;
using namespace tovik::deals;

namespace {

// root is declared after cubit, so the widgets go before the fixture lets go of the state they
// show. page is a plain pointer into the tree under root and is valid until the next open().
struct DealsPageFixture : ::testing::Test {
    std::shared_ptr<fakes::FakeDealsRepo> repo = std::make_shared<fakes::FakeDealsRepo>();
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    std::shared_ptr<DealsCubit> cubit;
    std::unique_ptr<ui::AppTheme> root;
    QWidget* page = nullptr;

    // May run several times in one test: the old window goes first, then a new cubit and page are
    // built over the same repository. Widgets found earlier are gone afterwards. A failed ASSERT
    // leaves this helper, not the test that called it.
    void open(int width) {
        root.reset();
        cubit = std::make_shared<DealsCubit>(repo, clock);
        page = makeDealsPage(cubit);
        root = std::make_unique<ui::AppTheme>(page);
        root->resize(width, 900);
        root->show();
        ASSERT_TRUE(test::spinUntil([&] { return cubit->state().kind != DealsState::Kind::loading; }));
        test::settle();
    }
    // Returns the first visible match. A widget that exists but is hidden counts as missing, so a
    // null result covers both "not built" and "not shown".
    template <typename T = QWidget>
    T* find(const char* name) {
        for (T* w : page->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(page)) return w;
        return nullptr;
    }
    // Replaces the text instead of adding to it: select all, delete, then one key event per
    // character. Typing "ap" therefore passes through "a" on the way.
    void type(const QString& text) {
        auto* field = find<ui::TovikInputField>("deals-search-field");
        ASSERT_NE(field, nullptr);
        auto* editor = field->editor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        test::settle();
    }
};

}  // namespace

TEST_F(DealsPageFixture, ColumnsFollowTheWidth) {
    // 1199 and 1200 stand on either side of the step to four columns. At 700 the page shows three,
    // although the grid's own rule gives two below 760, as the last check confirms.
    const struct {
        int width;
        int columns;
        double ratio;
    } cases[] = {{500, 2, 1.05}, {700, 3, 1.35}, {1199, 3, 1.35}, {1200, 4, 1.25}};
    for (const auto& c : cases) {
        open(c.width);
        auto* grid = find<DealsGridView>("deals-grid");
        ASSERT_NE(grid, nullptr) << c.width;
        EXPECT_EQ(grid->columnCount(), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(grid->cardRatio(), c.ratio) << c.width;
        EXPECT_EQ(grid->dealsModel()->rowCount(), 5);
        // The label is looked up from 600 on; at 500 a null from find() would be dereferenced.
        if (c.width >= 600) {
            EXPECT_EQ(find<QLabel>("deals-view-label")->text(), QStringLiteral("View: Grid (%1-Col)").arg(c.columns));
        }
    }
    EXPECT_EQ(DealsGridView::columnsForWidth(759), 2);
}

TEST_F(DealsPageFixture, EmptyDirectoryAndFiltersThatLeaveNothing) {
    repo->directory.clear();
    open(1000);
    EXPECT_NE(find("deals-empty"), nullptr);
    EXPECT_EQ(find("deals-search-field"), nullptr);
    // Both empty states use the name deals-empty; the search field and the alphabet tell them
    // apart. They are absent when the directory itself is empty and stay when a filter left
    // nothing, so the filter can be changed.
    EXPECT_EQ(find("deals-alphabet"), nullptr);

    repo->directory = {fakes::deal("Apple Store", "Electronics")};
    open(1000);
    // Neither the one store nor byLetter has anything for Q, so the local result and the server's
    // are both empty.
    test::runSync(cubit->selectAlphabet("Q"));
    test::settle();
    EXPECT_NE(find("deals-empty"), nullptr);
    EXPECT_NE(find("deals-search-field"), nullptr);
    EXPECT_NE(find("deals-alphabet"), nullptr);
}

TEST_F(DealsPageFixture, ThePanelShowsFromTwoCharactersAndTheKeyCapGivesWay) {
    open(1000);
    EXPECT_NE(find("deals-search-esc"), nullptr);
    EXPECT_EQ(find("deals-search-clear"), nullptr);
    type("a");
    EXPECT_EQ(find("deals-search-panel"), nullptr);
    EXPECT_NE(find("deals-search-clear"), nullptr);
    type("ap");
    ASSERT_NE(find("deals-search-panel"), nullptr);
    // The clock moves by hand, so the search is still waiting for its delay and the placeholder
    // cannot be overtaken by a result.
    EXPECT_NE(find("deals-search-placeholder"), nullptr);  // searching
    // Setting the answer after typing is early enough, because the request goes out when the clock
    // moves.
    repo->searches.insert("ap", {fakes::deal("Apple Store", "Electronics")});
    clock->advance(DealsCubit::kSearchDelay);
    ASSERT_TRUE(test::spinUntil([&] { return find("deals-search-result") != nullptr; }));
    type("a");
    EXPECT_EQ(find("deals-search-panel"), nullptr);
    // "zz" has no entry in searches, so the fake returns an empty list and the panel says that
    // nothing was found.
    type("zz");
    clock->advance(DealsCubit::kSearchDelay);
    ASSERT_TRUE(test::spinUntil([&] { return find("deals-search-none") != nullptr; }));
    find<QAbstractButton>("deals-search-clear")->click();
    test::settle();
    EXPECT_EQ(find("deals-search-panel"), nullptr);
    EXPECT_EQ(cubit->state().searchQuery, "");
}

TEST_F(DealsPageFixture, AStoreOpensThroughTheLauncherBeforeItsExitClick) {
    test::LaunchRecorder urls;
    repo->directory = {fakes::deal("Apple Store", "Electronics"), fakes::deal("Bad Link", "Fashion")};
    // A link that is not a web address must be neither opened nor recorded as an exit click.
    repo->directory[1].redirectLink = QStringLiteral("javascript:alert(1)");
    open(1000);
    auto* grid = find<DealsGridView>("deals-grid");
    ASSERT_NE(grid, nullptr);
    // Cards are painted rows, not widgets, so the click goes to the viewport at the centre of the
    // row's rectangle, which visualRect gives in viewport coordinates.
    const auto clickRow = [&](int row) {
        const QRect r = grid->visualRect(grid->dealsModel()->index(row));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        test::settle();
    };
    // The bad link goes first, while both lists are still empty, so anything found in them could
    // come from this click alone.
    clickRow(1);
    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_TRUE(repo->calls.filter("exit:").isEmpty());
    clickRow(0);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0], QUrl("https://s.example.com/?r="));  // signed out: no shopper id
    // The exit click carries the link with its placeholder, while the opened address above has it
    // emptied.
    EXPECT_EQ(repo->calls.filter("exit:"),
              QStringList{"exit:Apple Store|https://s.example.com/?r={tovik-shopperid}"});
}

TEST_F(DealsPageFixture, TheCoinsChipShowsTheBadge) {
    auto manager = std::make_shared<coins::CoinsBalanceManager>();
    locator().registerSingleton<coins::CoinsBalanceManager>(manager);
    manager->coinsBadge.set(QStringLiteral("12,500"));
    open(500);
    auto* chip = find("deals-coins-chip");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->accessibleName(), "12,500 Coins");
    // The chip follows the manager while the page is open, and a badge without a value reads as
    // zero coins.
    manager->coinsBadge.set(std::nullopt);
    EXPECT_EQ(chip->accessibleName(), "0 Coins");
    // The page goes before the manager is unregistered, so no chip is left showing it. The locator
    // outlives the fixture, and the entry would otherwise reach later tests.
    root.reset();
    locator().unregister<coins::CoinsBalanceManager>();
}

TEST(DealsGridEntrance, CardsEnterStaggeredOncePerChoiceAndSettleWhenHidden) {
    ui::AppTheme root(new QWidget);
    qint64 clock = 1000;
    // Three columns in 960 pixels with gaps of 14 give cards about 310 wide and, at ratio 1.35,
    // 230 high. The four rows need some 960 pixels, which fits the height of 1,200, so the first
    // paint reaches all twelve.
    auto* grid = new DealsGridView(false, 3, {}, &root);
    grid->setClock([&] { return clock; });
    QList<DealEntity> stores;
    for (int i = 0; i < 12; ++i) stores << fakes::deal(QStringLiteral("Store %1").arg(i), "Fashion");
    root.resize(960, 1200);  // all twelve cards in view
    grid->setGeometry(0, 0, 960, 1200);
    grid->setDeals(stores, "All__");
    root.show();
    test::settle();  // the first paint starts every card's entrance at 1000
    ASSERT_TRUE(grid->isAnimating());

    // The first six start 25 ms apart, the seventh and later at once.
    const struct {
        qint64 at;
        int row;
        double progress;
    } cases[] = {{1000, 0, 0},           {1000, 6, 0},           {1100, 0, 100.0 / 240}, {1100, 5, 0},
                 {1100, 6, 100.0 / 240}, {1100, 11, 100.0 / 240}, {1125, 5, 0},           {1225, 5, 100.0 / 240},
                 {1240, 0, 1},           {1364, 5, 239.0 / 240}, {1365, 5, 1}};
    // Row 5 starts at 1000 + 5 × 25 = 1125: it stands at 0 until then, has run 100 of its 240 ms
    // at 1225 and ends at 1365. Row 6 is past the staggered six and starts with row 0. Reading the
    // progress starts nothing, so the cases can move the clock freely.
    for (const auto& c : cases) {
        clock = c.at;
        EXPECT_DOUBLE_EQ(grid->entranceProgress(c.row), c.progress) << c.at << " row " << c.row;
    }
    EXPECT_EQ(DealsGridView::entranceAt(0).opacity, 0);
    EXPECT_DOUBLE_EQ(DealsGridView::entranceAt(0).drop, 0.06);
    EXPECT_EQ(DealsGridView::entranceAt(1).opacity, 1);
    EXPECT_EQ(DealsGridView::entranceAt(1).drop, 0);
    // At the end the repaints stop.
    ASSERT_TRUE(test::spinUntil([&] { return !grid->isAnimating(); }));

    // The same choice keeps the cards that stand (a store that moved is the same card).
    std::reverse(stores.begin(), stores.end());
    grid->setDeals(stores, "All__");
    test::settle();
    // Row 0 now holds Store 11. Entrances are kept by store id and not by row, so the moved card
    // counts as entered.
    EXPECT_EQ(grid->entranceProgress(0), 1);
    EXPECT_FALSE(grid->isAnimating());

    // Another letter: fresh cards, which enter again; hidden halfway, they stand in place at once.
    grid->setDeals(stores, "All_B_");
    // -1 means not painted since the new choice. After the paint below it is 0, because the clock
    // has not moved.
    EXPECT_EQ(grid->entranceProgress(0), -1);
    test::settle();
    EXPECT_EQ(grid->entranceProgress(0), 0);
    EXPECT_TRUE(grid->isAnimating());
    // 50 of 240 ms have passed, and row 5 would not start before 125. Progress 1 in all rows
    // therefore comes from hiding the grid, not from time.
    clock += 50;
    root.hide();
    EXPECT_FALSE(grid->isAnimating());
    for (int row = 0; row < 12; ++row) EXPECT_EQ(grid->entranceProgress(row), 1) << row;
}

TEST_F(DealsPageFixture, ALetterBringsAScrolledGridBackToTheTopAndASearchDoesNot) {
    repo->directory.clear();
    for (int i = 0; i < 60; ++i) repo->directory << fakes::deal(QStringLiteral("Store %1").arg(i), "Fashion");
    // The letter returns the same 60 stores, so the list stays as long as before and a jump to the
    // top cannot come from a shorter scroll range.
    repo->byLetter.insert("S", repo->directory);
    open(1000);
    auto* grid = find<DealsGridView>("deals-grid");
    ASSERT_NE(grid, nullptr);
    QScrollBar* bar = grid->verticalScrollBar();
    // setValue() clamps to the range, so a shorter grid would never reach 600 and the checks below
    // would mislead.
    ASSERT_GT(bar->maximum(), 600);
    bar->setValue(600);
    type("st");
    EXPECT_EQ(bar->value(), 600);
    find<QAbstractButton>("deals-search-clear")->click();
    test::settle();
    EXPECT_EQ(bar->value(), 600);

    test::runSync(cubit->selectAlphabet("S"));
    test::settle();
    // The grid must be the same widget: a new one would start at the top and prove nothing, and
    // bar would point into a deleted view.
    ASSERT_EQ(find<DealsGridView>("deals-grid"), grid);
    // This grid runs on its own steady clock, so the wait takes real time for the scroll and the
    // entrances.
    ASSERT_TRUE(test::spinUntil([&] { return bar->value() == 0 && !grid->isAnimating(); }));
    EXPECT_EQ(grid->entranceProgress(0), 1);  // the letter's cards entered
}

}  // namespace deals_views_test
