// The withdraw page offscreen over a fake wallet: which view and back button each width and
// place shows, the two payout steps through the form, snack bars by kind, the paged table and
// list, and the failure view's retry.
#include "features/settings/presentation/pages/withdraw_page.h"
#include "features/settings/presentation/bloc/withdraw_bloc.h"
#include "features/settings/presentation/widgets/withdrawal_history_section.h"
#include "features/settings/tests/wallet_page_fixture.h"
#include "features/settings/tests/withdraw_fake_repo.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace withdraw_page_test {

using namespace tovik;
using namespace tovik::settings;

namespace {

struct WithdrawPageFixture : WalletPageFixture<fakes::FakeWithdrawRepo, WithdrawBloc, makeWithdrawPage> {
    // Replaces the field's whole text at once, without key events, so a second call does not
    // append to the first.
    void type(const char* field, const QString& text) {
        auto* f = find<ui::TovikInputField>(field);
        ASSERT_NE(f, nullptr);
        f->setText(text);
    }
    QString text(const char* field) { return find<ui::TovikInputField>(field)->text(); }
};

}  // namespace

TEST_F(WithdrawPageFixture, ViewsAndBackButtonsByWidthAndPlace) {
    // The compact view has its back button even when embedded; the expanded view has one only as a
    // route of its own. The compact label also breaks over two lines.
    struct Case {
        int width;
        bool embedded;
        const char* view;
        bool back;
        QString pendingLabel;
    } cases[] = {{500, false, "withdraw-compact", true, "Pending\nCashback"},
                 {500, true, "withdraw-compact", true, "Pending\nCashback"},
                 {700, true, "withdraw-expanded", false, "Pending Cashback"},  // 600 to 840: the wide view
                 {700, false, "withdraw-expanded", true, "Pending Cashback"},
                 {1100, true, "withdraw-expanded", false, "Pending Cashback"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.embedded ? " embedded" : " route"));
        open(c.width, c.embedded);
        EXPECT_NE(find(c.view), nullptr);
        auto* bar = page->findChild<ui::TovikAppBar*>();
        ASSERT_NE(bar, nullptr);
        // No leading widget in the app bar means no back button.
        EXPECT_EQ(bar->shownLeading() != nullptr, c.back);
        EXPECT_EQ(texts("withdraw-balance-amount"),
                  (QStringList{"$12.00", "$45.00"}));  // pending, then available
        const auto labels = shown("withdraw-balance-label");
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(labels[0]->accessibleName(), c.pendingLabel);
    }
}

TEST_F(WithdrawPageFixture, RequestThenCodeThenOneClearingAndOneSnackBar) {
    open(1000);
    EXPECT_TRUE(shown("withdraw-otp-row").isEmpty());
    type("withdraw-amount", " 25 ");
    type("withdraw-receiver", "me@pay.com");
    click(find("withdraw-submit"));
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().awaitingOtp; }));
    test::settle();
    // The blanks around 25 are trimmed for the request only; the field itself still holds " 25 ",
    // as checked below.
    EXPECT_EQ(repo->calls.last(), "request:25|me@pay.com");
    ASSERT_FALSE(shown("withdraw-otp-row").isEmpty());
    auto* otpField = find("withdraw-otp");
    EXPECT_GE(otpField->height(), otpField->sizeHint().height());  // the card grew to hold the new row
    // The new code field takes the focus, so the person can type the code without clicking first.
    EXPECT_EQ(QApplication::focusWidget(), find<ui::TovikInputField>("withdraw-otp")->editor());
    EXPECT_EQ(text("withdraw-amount"), " 25 ");  // kept after the request step
    ASSERT_NE(ui::TovikSnackBar::current(page), nullptr);
    EXPECT_EQ(ui::TovikSnackBar::current(page)->type(), ui::TovikSnackBarType::success);

    // While the confirmation runs both buttons and every field are inert.
    repo->hold("confirm");
    type("withdraw-otp", "123456");
    click(find("withdraw-submit"));
    ASSERT_TRUE(cubit->state().submitting);
    EXPECT_FALSE(find("withdraw-amount")->isEnabled());
    // The held confirmation is already counted here, because the fake records a call before it
    // waits. The two clicks that follow must add nothing.
    const int calls = int(repo->calls.size());
    click(find("withdraw-submit"));
    click(find("withdraw-retry"));
    EXPECT_EQ(repo->calls.size(), calls);

    // Set while the confirmation is still held, so the reload that follows it is the first to read
    // 20.
    repo->balance = BalanceSummary{20, 0, 80};
    repo->open("confirm");
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().balance.available == 20; }));
    test::settle();
    // The count was taken with the confirmation as the last entry, so it sits at calls - 1 and the
    // reload's own calls come after it.
    EXPECT_EQ(repo->calls.mid(calls - 1, 1), QStringList{"confirm:25|123456|me@pay.com"});
    for (const char* f : {"withdraw-amount", "withdraw-receiver", "withdraw-otp"})
        EXPECT_EQ(text(f), "") << f;
    EXPECT_TRUE(shown("withdraw-otp-row").isEmpty());
    EXPECT_EQ(find("withdraw-shimmer"), nullptr);  // reloaded in place
    ASSERT_NE(ui::TovikSnackBar::current(page), nullptr);
    EXPECT_EQ(ui::TovikSnackBar::current(page)->message(), "Successfully");
    EXPECT_EQ(ui::TovikSnackBar::current(page)->type(), ui::TovikSnackBarType::success);

    // A typed amount after the clearing stays: the form is emptied once per payout.
    type("withdraw-amount", "30");
    // Brings new states to the page after the payout is over; none of them may empty the form
    // again.
    cubit->refresh();
    test::settle();
    EXPECT_EQ(text("withdraw-amount"), "30");
}

TEST_F(WithdrawPageFixture, RefusalsShowAsErrors) {
    open(1000);
    repo->requestResult = PayoutRequestResult{false, "Amount exceeds your available balance"};
    type("withdraw-amount", "25");
    type("withdraw-receiver", "me@pay.com");
    click(find("withdraw-submit"));
    ASSERT_TRUE(test::spinUntil([&] { return ui::TovikSnackBar::current(page) != nullptr; }));
    EXPECT_EQ(ui::TovikSnackBar::current(page)->type(), ui::TovikSnackBarType::error);
    EXPECT_EQ(ui::TovikSnackBar::current(page)->message(), "Amount exceeds your available balance");
    // A refused request leaves the form at its first step, with no row for a code.
    EXPECT_TRUE(shown("withdraw-otp-row").isEmpty());
    // A check before any request: the amount below the minimum never reaches the wallet.
    const auto before = repo->calls.size();
    type("withdraw-amount", "5");
    click(find("withdraw-submit"));
    EXPECT_EQ(repo->calls.size(), before);
    EXPECT_EQ(ui::TovikSnackBar::current(page)->type(), ui::TovikSnackBarType::error);
}

TEST_F(WithdrawPageFixture, TablePagesNumberFromTheWholeHistory) {
    // 25 entries at ten a page make three pages. The changed entries 10 to 13 are the first four
    // rows of page two.
    repo->items = fakes::history(25);
    repo->items[10].statusName = "Failed";
    repo->items[11].statusName = "FAILURE";
    repo->items[12].statusName = "  ";
    repo->items[13].receiverId = "";
    repo->items[13].transactionId = "";
    open(1000);
    EXPECT_EQ(texts("withdraw-row-number").first(), "1");
    EXPECT_FALSE(find<HistoryPaginationBar>("history-pagination")->previousButton()->isEnabled());
    click(find<HistoryPaginationBar>("history-pagination")->nextButton());
    const QStringList numbers = texts("withdraw-row-number");
    ASSERT_EQ(numbers.size(), 10);
    // Numbers run on over the pages: the first row of page two is entry 10, shown as 11.
    EXPECT_EQ(numbers.first(), "11");
    EXPECT_EQ(numbers.last(), "20");
    auto* bar = find<HistoryPaginationBar>("history-pagination");
    EXPECT_EQ(bar->caption(), "Page 2/3");
    EXPECT_TRUE(bar->previousButton()->isEnabled());

    const auto badges = shown<WithdrawalStatusBadge>("withdraw-status");
    ASSERT_EQ(badges.size(), 10);
    // The colour of a plain "Failed" is the measure for the others: "FAILURE" must match it, and a
    // status of blanks must not.
    const QColor error = badges[0]->color();
    EXPECT_EQ(badges[0]->label(), "Failed");
    EXPECT_EQ(badges[1]->color(), error);
    EXPECT_DOUBLE_EQ(badges[1]->fillOpacity(), 0.12);
    // A blank status shows a dash in a different colour and with a fainter fill, 0.08 against
    // 0.12.
    EXPECT_EQ(badges[2]->label(), "—");
    EXPECT_NE(badges[2]->color(), error);
    EXPECT_DOUBLE_EQ(badges[2]->fillOpacity(), 0.08);
    // Entry 13 is the fourth row here and has neither receiver nor transaction id, so its account
    // is a dash.
    EXPECT_EQ(texts("withdraw-row-account")[3], "—");
}

TEST_F(WithdrawPageFixture, AnEmptyHistoryInBothFormsStillHasItsBar) {
    repo->items.clear();
    // One width for the compact view and one for the expanded one.
    for (int width : {500, 1000}) {
        SCOPED_TRACE(width);
        open(width);
        EXPECT_EQ(texts("withdraw-history-empty"), QStringList{"No withdrawals yet."});
        auto* bar = find<HistoryPaginationBar>("history-pagination");
        ASSERT_NE(bar, nullptr);
        // No entries still count as one page, never "1/0", and there is nowhere to turn to.
        EXPECT_EQ(bar->caption(), "Page 1/1");
        EXPECT_FALSE(bar->previousButton()->isEnabled());
        EXPECT_FALSE(bar->nextButton()->isEnabled());
    }
}

TEST_F(WithdrawPageFixture, AFailedLoadShowsTheErrorAndTryAgainReloads) {
    // Only the balance fails; the history would answer, yet the page shows the error view.
    repo->failures.insert("balance", "Could not load balances.");
    open(1000);
    ASSERT_NE(find("withdraw-error"), nullptr);
    repo->failures.clear();
    // Holds the second load halfway, so that the shimmer can be seen before the answer replaces
    // it.
    repo->hold("balance");
    click(find<ui::TovikErrorWidget>("withdraw-error")->retryButton());
    EXPECT_NE(find("withdraw-shimmer"), nullptr);
    repo->open("balance");
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().isLoaded(); }));
    test::settle();
    // The reload has to take the error view away as well as bring the form back.
    EXPECT_EQ(find("withdraw-error"), nullptr);
    EXPECT_NE(find("withdraw-form"), nullptr);
}

}  // namespace withdraw_page_test
