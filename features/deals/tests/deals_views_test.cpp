// The directory page offscreen: columns by width, the two empty states, the search panel's life,
// opening a store through the URL launcher (exit click only after an open) and the coins chip.
#include "features/chat_history/public/coins_balance_manager.h"
#include "features/deals/presentation/blocs/deals_cubit.h"
#include "features/deals/presentation/pages/deals_page.h"
#include "features/deals/presentation/widgets/deals_grid.h"
#include "features/deals/tests/deals_fake_repo.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::deals;

namespace {

class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

struct DealsPageFixture : ::testing::Test {
    std::shared_ptr<fakes::FakeDealsRepo> repo = std::make_shared<fakes::FakeDealsRepo>();
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    std::shared_ptr<DealsCubit> cubit;
    std::unique_ptr<ui::AppTheme> root;
    QWidget* page = nullptr;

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
    template <typename T = QWidget>
    T* find(const char* name) {
        for (T* w : page->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(page)) return w;
        return nullptr;
    }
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
    EXPECT_EQ(find("deals-alphabet"), nullptr);

    repo->directory = {fakes::deal("Apple Store", "Electronics")};
    open(1000);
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
    EXPECT_NE(find("deals-search-placeholder"), nullptr);  // searching
    repo->searches.insert("ap", {fakes::deal("Apple Store", "Electronics")});
    clock->advance(DealsCubit::kSearchDelay);
    ASSERT_TRUE(test::spinUntil([&] { return find("deals-search-result") != nullptr; }));
    type("a");
    EXPECT_EQ(find("deals-search-panel"), nullptr);
    type("zz");
    clock->advance(DealsCubit::kSearchDelay);
    ASSERT_TRUE(test::spinUntil([&] { return find("deals-search-none") != nullptr; }));
    find<QAbstractButton>("deals-search-clear")->click();
    test::settle();
    EXPECT_EQ(find("deals-search-panel"), nullptr);
    EXPECT_EQ(cubit->state().searchQuery, "");
}

TEST_F(DealsPageFixture, AStoreOpensThroughTheLauncherBeforeItsExitClick) {
    UrlRecorder urls;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
    repo->directory = {fakes::deal("Apple Store", "Electronics"), fakes::deal("Bad Link", "Fashion")};
    repo->directory[1].redirectLink = QStringLiteral("javascript:alert(1)");
    open(1000);
    auto* grid = find<DealsGridView>("deals-grid");
    ASSERT_NE(grid, nullptr);
    const auto clickRow = [&](int row) {
        const QRect r = grid->visualRect(grid->dealsModel()->index(row));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        test::settle();
    };
    clickRow(1);
    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_TRUE(repo->calls.filter("exit:").isEmpty());
    clickRow(0);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0], QUrl("https://s.example.com/?r="));  // signed out: no shopper id
    EXPECT_EQ(repo->calls.filter("exit:"), QStringList{"exit:Apple Store|https://s.example.com/?r={tovik-shopperid}"});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(DealsPageFixture, TheCoinsChipShowsTheBadge) {
    auto manager = std::make_shared<chat_history::CoinsBalanceManager>();
    locator().registerSingleton<chat_history::CoinsBalanceManager>(manager);
    manager->coinsBadge.set(QStringLiteral("12,500"));
    open(500);
    auto* chip = find("deals-coins-chip");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->accessibleName(), "12,500 Coins");
    manager->coinsBadge.set(std::nullopt);
    EXPECT_EQ(chip->accessibleName(), "0 Coins");
    root.reset();
    locator().unregister<chat_history::CoinsBalanceManager>();
}

#include "deals_views_test.moc"
