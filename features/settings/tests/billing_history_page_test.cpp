// The Billing History page offscreen over a fake: buttons inert while an action runs, the save
// snack bar, empty forms without a page bar, pages, the sideways table and the date format.
#include "features/settings/presentation/pages/billing_history_page.h"
#include "features/settings/presentation/bloc/billing_history_cubit.h"
#include "features/settings/presentation/widgets/withdrawal_history_section.h"
#include "features/settings/tests/wallet_page_fixture.h"
#include "platform/async/completer.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace billing_history_page_test {

using namespace tovik;
using namespace tovik::settings;

namespace {

// A test fills invoices before opening the page and may set gate to hold a download halfway. No
// call here fails.
class PageBillingRepo final : public BillingHistoryRepository {
  public:
    QList<BillingInvoice> invoices;
    std::shared_ptr<Completer<Nothing>> gate;
    int saves = 0;
    QCoro::Task<QList<BillingInvoice>> fetchBillingHistory() override {
        // Returns a copy, so the page's list does not change when a test edits the fake's.
        co_return QList<BillingInvoice>(invoices);
    }
    QCoro::Task<QString> emailInvoice(QString) override { co_return QStringLiteral("Invoice sent"); }
    QCoro::Task<QString> downloadInvoice(BillingInvoice) override {
        // Counted before the wait, so saves tells how many downloads were started, not how many
        // ended.
        ++saves;
        if (gate) co_await gate->future();
        co_return QStringLiteral("/home/me/Downloads/Billing_invoice.pdf");
    }
};

// The rows differ only in their id, TX0, TX1 and so on. Each has a usable id, so e-mail is on
// offer until a test overwrites one.
QList<BillingInvoice> invoices(int n) {
    QList<BillingInvoice> out;
    for (int i = 0; i < n; ++i) {
        BillingInvoice b;
        b.date = "2024-03-05";
        b.transactionId = "TX" + QString::number(i);
        b.billingAmount = "9.99";
        b.productLabel = "TovikGPT";
        out.append(b);
    }
    return out;
}

// The shared wallet fixture is given the fake, the cubit and the page factory, and provides the
// repo, cubit, page, open() and bar() that the tests use.
struct BillingPageFixture : WalletPageFixture<PageBillingRepo, BillingHistoryCubit, makeBillingHistoryPage> {
    QList<QAbstractButton*> buttons(const char* name) { return shown<QAbstractButton>(name); }
};

}  // namespace

// Outer spaces and the time of day are dropped, and text that is no date comes back unchanged.
TEST(BillingFormat, Dates) {
    EXPECT_EQ(formatBillingDate("2024-03-05"), "Mar 5, 2024");
    EXPECT_EQ(formatBillingDate(" 2024-03-05 10:20:30 "), "Mar 5, 2024");
    EXPECT_EQ(formatBillingDate("fifth of March"), "fifth of March");
}

// A row without a transaction offers no e-mail; its neighbours do.
TEST_F(BillingPageFixture, ARowWithoutATransactionOffersNoEmail) {
    repo->invoices = invoices(3);
    // The spaces and capitals are deliberate input: the marker must be recognised despite them.
    repo->invoices[1].transactionId = QStringLiteral(" Not Available ");
    // Covers both layouts, the wide one at 1000 and the compact one at 500.
    for (const int width : {1000, 500}) {
        open(width);
        const auto mail = buttons("billing-email");
        ASSERT_EQ(mail.size(), 3) << width;
        EXPECT_TRUE(mail[0]->isEnabled());
        EXPECT_FALSE(mail[1]->isEnabled()) << width;
        EXPECT_TRUE(mail[2]->isEnabled());
    }
}

TEST_F(BillingPageFixture, ButtonsRestWhileASaveRunsAndTheResultShowsOnce) {
    repo->invoices = invoices(3);
    open(1000);
    ASSERT_EQ(buttons("billing-download").size(), 3);
    // Without a gate the download would finish at once and the resting buttons could never be
    // observed.
    repo->gate = std::make_shared<Completer<Nothing>>();
    buttons("billing-download")[0]->click();
    test::settle();
    // Looks at both kinds of button in all the rows, not just the one clicked, because one action
    // blocks the rest.
    for (auto* b : buttons("billing-download") + buttons("billing-email")) EXPECT_FALSE(b->isEnabled());
    repo->gate->complete(Nothing{});
    // Waits for the cubit first; the settle after it then lets the page catch up before buttons
    // and snack bar are examined.
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().actionInProgress; }));
    test::settle();
    EXPECT_EQ(repo->saves, 1);
    for (auto* b : buttons("billing-download")) EXPECT_TRUE(b->isEnabled());
    auto* snack = ui::TovikSnackBar::current(page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->message(), "File saved to /home/me/Downloads/Billing_invoice.pdf");
    EXPECT_EQ(snack->type(), ui::TovikSnackBarType::success);
}

TEST_F(BillingPageFixture, EmptyFormsPagesAndTheSidewaysTable) {
    // The fake's list is still empty here, so both widths must show the empty form and no page
    // bar.
    for (int width : {500, 1000}) {
        SCOPED_TRACE(width);
        open(width);
        EXPECT_NE(page->findChild<QWidget*>("billing-empty"), nullptr);
        EXPECT_EQ(bar(), nullptr);
    }
    // At ten rows a page, 21 invoices make pages of 10, 10 and 1; hence "Page 1/3" at first and a
    // single row at the end.
    repo->invoices = invoices(21);
    open(700);  // the wide form from 600, its table 880 wide and scrolled sideways
    ASSERT_NE(page->findChild<QWidget*>("billing-expanded"), nullptr);
    auto* scroll = page->findChild<QScrollArea*>("billing-table-scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_GE(scroll->widget()->width(), 880);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->caption(), "Page 1/3");
    // bar() is looked up again after each click instead of being kept, so the test still holds if
    // the page replaces its bar.
    bar()->nextButton()->click();
    test::settle();
    bar()->nextButton()->click();
    test::settle();
    EXPECT_EQ(bar()->caption(), "Page 3/3");
    EXPECT_EQ(page->findChildren<QWidget*>("billing-row").size(), 1);
}

}  // namespace billing_history_page_test
