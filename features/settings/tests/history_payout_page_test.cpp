// The History & Payout page offscreen over a fake: views and back buttons, the totals' label
// break, pages of the table and the list, empty forms, amounts, and the failure view's retry.
#include "features/settings/presentation/pages/history_payout_page.h"
#include "features/settings/presentation/bloc/history_payout_bloc.h"
#include "features/settings/presentation/widgets/withdrawal_history_section.h"
#include "features/settings/tests/wallet_page_fixture.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace history_payout_page_test {

using namespace tovik;
using namespace tovik::settings;

namespace {

// A fake repository feeds the real page, which the shared fixture opens at a given width and
// searches by object name. The tests fill items or failure before opening, then read what is
// shown: the narrow form with tiles or the wide one with rows, the totals, the page bar and the
// error view. The fetches are coroutines, so a failure thrown in one reaches whoever awaits it,
// not the line that makes the call. Totals are fixed and do not fail.
class PageHistoryRepo final : public HistoryPayoutRepository {
  public:
    QList<CashbackItem> items;
    std::optional<QString> failure;
    QCoro::Task<QList<CashbackItem>> fetchCashbackHistory() override {
        if (failure) throw WalletFailure(*failure);
        // A copy goes out, so the same entries are there for the second width a test opens.
        co_return QList<CashbackItem>(items);
    }
    QCoro::Task<BalanceSummary> fetchBalanceSummary() override { co_return BalanceSummary{25, 0, 1200}; }
};

using HistoryPageFixture = WalletPageFixture<PageHistoryRepo, HistoryPayoutBloc, makeHistoryPayoutPage>;

// Names count from "Store 0", and an n of 0 gives an empty list. The amount is text, as the page
// gets it.
QList<CashbackItem> entries(int n) {
    QList<CashbackItem> out;
    for (int i = 0; i < n; ++i)
        out.append(CashbackItem{.advertiserName = "Store " + QString::number(i),
                                .amount = "4.20",
                                .status = CashbackStatus::confirmed,
                                .purchaseDate = "2024-03-05 14:30:00"});
    return out;
}

}  // namespace

TEST_F(HistoryPageFixture, ViewsBackButtonsAndTotals) {
    // The back button goes missing only in the wide embedded form: 500 embedded has it, 700
    // embedded does not, and 700 standing alone has it again. The narrow form also breaks the
    // label after "Current".
    const struct {
        int width;
        bool embedded;
        const char* view;
        bool back;
        const char* firstLabel;
    } cases[] = {{500, true, "history-compact", true, "Current\nBalance"},
                 {700, true, "history-expanded", false, "Current Balance"},
                 {700, false, "history-expanded", true, "Current Balance"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        open(c.width, c.embedded);
        EXPECT_FALSE(shown(c.view).isEmpty());
        EXPECT_EQ(page->findChild<ui::TovikAppBar*>()->shownLeading() != nullptr, c.back);
        EXPECT_EQ(texts("history-balance-amount"), (QStringList{"$25.00", "$0.00", "$1200.00"}));
        EXPECT_EQ(shown("history-balance-label").value(0)->accessibleName(), c.firstLabel);
    }
}

TEST_F(HistoryPageFixture, ElevenEntriesMakeTwoPagesInBothForms) {
    repo->items = entries(11);
    // With ten entries to a page, index 10 is the only one on page two, so its zero amount is the
    // single amount read there.
    repo->items[10].amount = "0";
    for (int width : {500, 1000}) {
        SCOPED_TRACE(width);
        open(width);
        EXPECT_EQ(bar()->caption(), "Page 1/2");
        EXPECT_FALSE(bar()->previousButton()->isEnabled());
        EXPECT_TRUE(bar()->nextButton()->isEnabled());
        click(bar()->nextButton());
        EXPECT_EQ(bar()->caption(), "Page 2/2");
        EXPECT_TRUE(bar()->previousButton()->isEnabled());
        EXPECT_FALSE(bar()->nextButton()->isEnabled());
        // The narrow form puts "+ " before the amount even when it is zero, and the text "0" is
        // shown as it came, without decimals, unlike the totals.
        EXPECT_EQ(texts("history-amount"), QStringList{width < 600 ? "+ $0" : "$0"});
        EXPECT_EQ(shown(width < 600 ? "history-tile" : "history-row").size(), 1);
    }
}

TEST_F(HistoryPageFixture, EmptyFormsAndTheFailureView) {
    for (int width : {500, 1000}) {
        SCOPED_TRACE(width);
        open(width);
        EXPECT_EQ(shown("history-empty").size(), 1);
        // No entries still count as one page, so the caption reads 1/1 and there is nowhere to go.
        EXPECT_EQ(bar()->caption(), "Page 1/1");
        EXPECT_FALSE(bar()->nextButton()->isEnabled());
    }
    repo->failure = "Could not load history.";
    open(1000);
    auto* error = page->findChild<ui::TovikErrorWidget*>("history-error");
    ASSERT_NE(error, nullptr);
    // The fake has to be mended before the click, because the retry fetches from it again.
    repo->failure.reset();
    repo->items = entries(2);
    click(error->retryButton());
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().isLoaded(); }));
    // The state turns loaded before the page need have caught up; settling lets the rows be built
    // before they are counted.
    test::settle();
    EXPECT_EQ(shown("history-row").size(), 2);
}

}  // namespace history_payout_page_test
