/*
 * Builds the symbol page on a fake repository, shows it in a themed root at a chosen width and 900
 * high, and lets a test drive its tabs. One cubit links the two sides: the page is made from it,
 * and waitTab reads its state. open must run first, since the lookups go through page, which is
 * null until then. tap clicks a pill and then waits by waitTab.
 */
#pragma once
// The symbol page on the fake repository, opened offscreen at a width, its tabs tapped and waited on.
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_cubit.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_details_page.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/tests/stock_fake_repo.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace tovik::gpt_stock::fakes {

struct StockPageFixture : ::testing::Test {
    std::shared_ptr<FakeStockRepo> repo = std::make_shared<FakeStockRepo>();
    std::shared_ptr<GptStockDetailsCubit> cubit = std::make_shared<GptStockDetailsCubit>(repo, "AAPL");
    // Declared after the cubit and the repository, so it is destroyed before the fixture lets go
    // of them.
    std::unique_ptr<ui::AppTheme> root;
    QWidget* page = nullptr;

    void open(int width) {
        page = makeGptStockDetailsPage(cubit);
        root = std::make_unique<ui::AppTheme>(page);
        root->resize(width, 900);
        root->show();
        ASSERT_TRUE(
            tovik::test::spinUntil([&] { return page->findChild<ui::TovikPullToRefresh*>() != nullptr; }));
        tovik::test::settle();
    }
    QString layoutName() {
        for (const char* n : {"stock-details-compact", "stock-details-stacked", "stock-details-two-columns"})
            if (page->findChild<QWidget*>(n)) return n;
        return {};
    }
    GptStockTabBar* bar() { return page->findChild<GptStockTabBar*>("stock-tab-bar"); }
    QWidget* tab(const char* name) { return page->findChild<QWidget*>(name); }
    // Until the tab is chosen and nothing of the page loads any more.
    void waitTab(int tab) {
        ASSERT_TRUE(tovik::test::spinUntil([&] {
            const GptStockDetailsState& s = cubit->state();
            return int(s.tab) == tab && !s.financialsLoading && !s.earningsLoading && !s.holdersLoading &&
                   !s.predictionsLoading && !s.historyLoading && !s.analysisLoading;
        }));
        tovik::test::settle();
        // The condition never holds, so this just turns the event loop for about 50 ms; the false
        // result is expected and ignored.
        tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(50));
        tovik::test::settle();
    }
    void tap(int tab) {
        // A missing bar gives a null pill, and the cast passes null on, so the assertion stops the
        // tap before the click.
        auto* pill = qobject_cast<QAbstractButton*>(bar() ? bar()->pill(tab) : nullptr);
        ASSERT_NE(pill, nullptr);
        pill->click();
        waitTab(tab);
    }
};

}  // namespace tovik::gpt_stock::fakes
