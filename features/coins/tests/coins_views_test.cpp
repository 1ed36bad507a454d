// The coins page offscreen: layouts by width, the route's tab, errors and retry, the redeem
// button while busy, transaction links through the URL launcher, and snack bars by kind.
#include "features/coins/presentation/blocs/coins_badge.h"
#include "features/coins/presentation/blocs/coins_cubit.h"
#include "features/coins/presentation/pages/coins_page.h"
#include "features/coins/presentation/widgets/coins_cards.h"
#include "features/coins/tests/coins_fake_repo.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/launch_recorder.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace coins_views_test {

using namespace tovik;
using namespace tovik::coins;

namespace {

// Builds the real page and cubit over the fake repository. SetUp only fills in the answers; a test
// may alter them, add failures or hold gates before it calls open(), which starts the first load.
struct CoinsPageFixture : ::testing::Test {
    std::shared_ptr<fakes::FakeCoinsRepo> repo = std::make_shared<fakes::FakeCoinsRepo>();
    // The badge reaches the repository through this. Members are built in order and destroyed in
    // reverse, so repo exists before the badge and goes after it.
    std::shared_ptr<CoinsBadge> badge =
        std::make_shared<CoinsBadge>([this] { return repo; }, [] { return true; });
    std::shared_ptr<CoinsCubit> cubit;
    std::unique_ptr<ui::AppTheme> root;
    QWidget* page = nullptr;

    void SetUp() override {
        // The default locale is fixed so that formatted text does not depend on the machine
        // running the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        repo->dashboard.balance = CoinBalanceEntity{
            .availableCoins = 25000, .redeemableCoins = 20000, .approvedCoins = 1500, .redeemedCoins = 1005};
        repo->dashboard.transactions = {CoinTransactionEntity{.id = "1",
                                                              .storeName = "Green Market",
                                                              .storeLink = "https://green.example.com/x",
                                                              .date = "05/03/2024",
                                                              .coins = 1500,
                                                              .status = CoinTransactionStatus::approved,
                                                              .initials = "GM"},
                                        CoinTransactionEntity{.id = "2",
                                                              .storeName = "No Link",
                                                              .storeLink = std::nullopt,
                                                              .date = "Today",
                                                              .coins = 10,
                                                              .status = CoinTransactionStatus::redeemed,
                                                              .initials = "NL"}};
    }
    void open(int width, CoinsTab tab = CoinsTab::transactions) {
        // The old root goes before the cubit is replaced, which lets one test open the page twice
        // at different widths. Widget pointers found before a second open() must not be used after
        // it.
        root.reset();
        // The null argument leaves the clipboard out.
        cubit = std::make_shared<CoinsCubit>(repo, badge, nullptr);
        page = makeCoinsPage(cubit, tab);
        root = std::make_unique<ui::AppTheme>(page);
        root->resize(width, 900);
        root->show();
        // Waits for the end of loading and not for success, because the error test needs open() to
        // return after a failed load as well.
        ASSERT_TRUE(test::spinUntil([&] { return cubit->state().kind != CoinsState::Kind::loading; }));
        test::settle();
    }
    template <typename T = QWidget>
    T* find(const char* name) {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    // Collects the names of the visible matches in the order of the widget tree, so callers can
    // compare both content and order. Visibility is judged relative to the page, which leaves out
    // widgets hidden inside it.
    QStringList accessibleNames(const char* name) {
        QStringList out;
        for (auto* w : page->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(page)) out << w->accessibleName();
        return out;
    }
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        const QPoint at = w->rect().center();
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        test::settle();
    }
};

}  // namespace

// The compact layout shows only the selected tab's content, whereas the wide one shows
// transactions and referrals side by side and the tab no longer decides.
TEST_F(CoinsPageFixture, CompactTabsAndWideDashboard) {
    open(500, CoinsTab::referrals);
    EXPECT_NE(find("coins-compact"), nullptr);
    EXPECT_NE(find("coins-referral-card"), nullptr);  // the route's tab
    EXPECT_EQ(find("coins-transaction"), nullptr);
    // click() aims at the centre, and QRect rounds that down: a width of 468 gives x = 233, just
    // left of the middle at 234. That is enough to pick the left tab.
    click(find("coins-tab-selector"));  // left half: transactions
    EXPECT_EQ(cubit->state().selectedTab, CoinsTab::transactions);
    EXPECT_EQ(accessibleNames("coins-transaction"), (QStringList{"Green Market", "No Link"}));
    EXPECT_EQ(accessibleNames("coins-status"), (QStringList{"Approved", "Redeemed"}));
    EXPECT_EQ(accessibleNames("coins-metric"),
              (QStringList{"Total Balance", "Redeemable", "Approved", "Redeemed"}));

    open(1000, CoinsTab::transactions);
    EXPECT_NE(find("coins-expanded"), nullptr);
    EXPECT_NE(find("coins-referral-card"), nullptr);  // shown whatever the tab
    EXPECT_EQ(accessibleNames("coins-transaction").size(), 2);
    // The first card is the 1500 coin one, worth $1.50 at a thousand coins to the dollar.
    EXPECT_EQ(find<QWidget>("coins-transaction")->findChild<QLabel*>("coins-earnings")->accessibleName(),
              "+1500 TC ($1.50)");
}

TEST_F(CoinsPageFixture, ErrorRetryAndTheBusyRedeemButton) {
    // Set before open(), so the very first load fails and the page comes up in its error state.
    repo->failures.insert("dashboard", "Failed to load coins data.");
    open(500);
    ASSERT_NE(find("coins-error"), nullptr);
    repo->failures.clear();
    // If the error widget offers no button, the reload is asked of the cubit directly, so the
    // recovery below is tested either way.
    auto* retry = find<ui::TovikErrorWidget>("coins-error")->findChild<QAbstractButton*>();
    if (retry)
        retry->click();
    else
        cubit->loadCoins();
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().isLoaded(); }));
    test::settle();
    EXPECT_EQ(find("coins-error"), nullptr);

    // The gate has to be in place before the redeem starts. A QCoro task runs as soon as it is
    // called, so redeemCoins() goes ahead without being awaited and stops at the gate, which keeps
    // the busy state on screen for the checks.
    repo->hold("redeem");
    auto redeeming = cubit->redeemCoins();
    test::settle();
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().isRedeeming; }));
    test::settle();
    auto* busy = find<QAbstractButton>("coins-redeem");
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->text(), "Redeeming...");
    EXPECT_FALSE(busy->isEnabled());
    // The gate is opened before runSync, which would otherwise wait for a redeem that cannot
    // finish.
    repo->open("redeem");
    test::runSync(std::move(redeeming));
    test::settle();
    auto* bar = ui::TovikSnackBar::current(page);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->message(), "Redeemed!");
    EXPECT_EQ(bar->type(), ui::TovikSnackBarType::success);
    EXPECT_FALSE(cubit->state().actionMessage);  // shown once

    // A failure under the same key makes the second redeem throw in the repository; the user must
    // see it as a snack bar of the error kind.
    repo->failures.insert("redeem", "Something went wrong");
    test::runSync(cubit->redeemCoins());
    test::settle();
    ASSERT_NE(ui::TovikSnackBar::current(page), nullptr);
    EXPECT_EQ(ui::TovikSnackBar::current(page)->type(), ui::TovikSnackBarType::error);
}

TEST_F(CoinsPageFixture, OnlyTransactionsWithALinkOpenIt) {
    test::LaunchRecorder urls;
    open(1000);
    const auto cards = page->findChildren<QWidget*>(QStringLiteral("coins-transaction"));
    ASSERT_EQ(cards.size(), 2);
    // The card without a link is clicked first, while the record is still empty, so a wrongly
    // opened address would show at once.
    click(cards[1]);
    EXPECT_TRUE(urls.opened.isEmpty());
    click(cards[0]);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl("https://green.example.com/x")});
}

// The invite sends the trimmed address and empties the field once sent; a refused address stays
// in the field, to be mended.
TEST_F(CoinsPageFixture, InviteSendsTrimmedAndEmptiesTheFieldOnceSent) {
    repo->failures.insert("invite:friend@x", "Enter a valid email");
    open(1000);
    auto* field = find<ui::TovikInputField>("coins-invite-email");
    ASSERT_NE(field, nullptr);
    field->setText("   ");
    click(find("coins-send-email"));
    // A blank address, once trimmed, would have been recorded as "invite:". Its absence shows that
    // no such call was made.
    EXPECT_FALSE(repo->calls.contains("invite:"));
    EXPECT_EQ(field->text(), "   ");
    field->setText("friend@x");
    click(find("coins-send-email"));
    ASSERT_TRUE(test::spinUntil([&] { return repo->calls.contains("invite:friend@x"); }));
    // The fake logs a call before it throws, so the wait above can end before the page has dealt
    // with the refusal. Settling gives it time to do so before the field is read.
    test::settle();
    EXPECT_EQ(field->text(), "friend@x");
    field->setText(" friend@x.org ");
    click(find("coins-send-email"));
    // The recorded key has no outer spaces, which proves that the trimming happened before the
    // repository was called.
    ASSERT_TRUE(test::spinUntil([&] { return repo->calls.contains("invite:friend@x.org"); }));
    // The field empties after the answer arrives, later than the call is logged, hence the
    // polling.
    EXPECT_TRUE(test::spinUntil([&] { return field->text().isEmpty(); }));
}

TEST_F(CoinsPageFixture, TheTabSwitchStaysPinnedAtTheTopWhileTheListScrolls) {
    // Thirty more rows make the list far taller than the window. They must be added before open(),
    // which loads them.
    for (int i = 0; i < 30; ++i)
        repo->dashboard.transactions.append(
            CoinTransactionEntity{.id = QString::number(100 + i),
                                  .storeName = QStringLiteral("Store %1").arg(i),
                                  .date = "Today",
                                  .coins = 10,
                                  .status = CoinTransactionStatus::pending,
                                  .initials = "ST"});
    open(500);
    root->resize(500, 700);
    test::settle();
    auto* header = find<CoinsPinnedHeader>("coins-pinned-header");
    auto* slot = find("coins-tab-slot");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(slot, nullptr);
    auto* area = find<ui::TovikPullToRefresh>("coins-refresh")->scrollArea();
    QWidget* viewport = area->viewport();
    QScrollBar* bar = area->verticalScrollBar();
    // Guards the cases below: without enough scroll range, setValue would clamp the offsets and
    // the expected positions would mean nothing.
    ASSERT_GT(bar->maximum(), 1000);
    // Measured at scroll offset 0 in viewport coordinates, this is where the switch sits when
    // nothing is scrolled, and the offset at which it reaches the top.
    const int natural = slot->mapTo(viewport, QPoint(0, 0)).y();
    ASSERT_GT(natural, 100);
    EXPECT_EQ(header->y(), natural);  // in its place in the column, no line under it
    EXPECT_FALSE(header->isPinned());

    // The header's y is natural minus the offset, but not below 0, and it counts as pinned only
    // once the offset exceeds natural. With natural at 301, offset 150 gives y 151, 301 gives 0
    // unpinned, and 302 gives 0 pinned. The last row scrolls back to check that the header lets go
    // again.
    const struct {
        int offset;
        int y;
        bool pinned;
    } cases[] = {{natural / 2, natural - natural / 2, false},
                 {natural, 0, false},
                 {natural + 1, 0, true},
                 {bar->maximum(), 0, true},
                 {0, natural, false}};
    for (const auto& c : cases) {
        bar->setValue(c.offset);
        test::settle();
        EXPECT_EQ(header->y(), c.y) << c.offset;
        EXPECT_EQ(header->isPinned(), c.pinned) << c.offset;
        EXPECT_EQ(header->width(), viewport->width()) << c.offset;
        EXPECT_TRUE(header->isVisible()) << c.offset;
    }

    // Pinned over the list, the switch still takes the click (not the card under it).
    bar->setValue(bar->maximum());
    test::settle();
    auto* selector = header->selector();
    const QPoint right(selector->width() * 3 / 4, selector->height() / 2);
    // QTest sends the click straight to the widget it is given, whatever lies on top. This lookup
    // is what proves that the selector is the topmost child at that point.
    EXPECT_EQ(viewport->childAt(selector->mapTo(viewport, right)), selector);
    QTest::mouseClick(selector, Qt::LeftButton, {}, right);
    test::settle();
    EXPECT_EQ(cubit->state().selectedTab, CoinsTab::referrals);
    EXPECT_NE(find("coins-referral-card"), nullptr);
}

TEST_F(CoinsPageFixture, ASwitchSlidesTheThumbOfTheSameSelectorToItsEnd) {
    open(500);
    auto* selector = find<CoinsTabSelector>("coins-tab-selector");
    ASSERT_NE(selector, nullptr);
    // Position 0 is the transactions end of the track and 1 the referrals end.
    EXPECT_EQ(selector->thumbPosition(), 0);
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->width() * 3 / 4, 20));
    // Checked before settling, while the slide has only just begun.
    EXPECT_TRUE(selector->isAnimating());
    test::settle();
    // The state's new tab rebuilt only what stands under the switch: the slide goes on. On a busy
    // machine the 240 ms slide may already be over here; a slide the rebuild stopped would have
    // left the thumb short of its end.
    ASSERT_EQ(find<CoinsTabSelector>("coins-tab-selector"), selector);
    EXPECT_EQ(cubit->state().selectedTab, CoinsTab::referrals);
    if (selector->isAnimating()) {
        EXPECT_LT(selector->thumbPosition(), 1);
    }
    ASSERT_TRUE(test::spinUntil([&] { return !selector->isAnimating(); }));
    EXPECT_EQ(selector->thumbPosition(), 1);

    // Halfway back, the page goes away: the slide stops at its end and nothing keeps running.
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->width() / 4, 20));
    EXPECT_TRUE(selector->isAnimating());
    // Hiding must finish the slide at once, so the checks follow without running the event loop.
    // The last click chose transactions, hence the end position 0.
    root->hide();
    EXPECT_FALSE(selector->isAnimating());
    EXPECT_EQ(selector->thumbPosition(), 0);
}

}  // namespace coins_views_test
