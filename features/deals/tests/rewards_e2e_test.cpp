// The rewards as a person uses them, in the whole application against the stand-in: the sidebar's
// coin badge after sign-in, the coins dashboard, redeeming, the ways-to-earn dialog, the compact
// tabs, then the store directory with a letter, a category, the search panel and a store opened
// (the launcher records the address, the stand-in the exit click); then a withdrawal from the
// wallet with the code the stand-in e-mails, the cash-back history and the invoices. Pictures of each step go
// to $TOVIK_SHOTS_DIR (else <build>/screenshots/rewards).
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "features/coins/presentation/widgets/coins_cards.h"
#include "features/coins/public/coins_balance_manager.h"
#include "features/deals/presentation/widgets/deal_logos.h"
#include "features/deals/presentation/widgets/deals_grid.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/launch_recorder.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/country/tovik_country_phone_field.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace tovik::app {
namespace {

// Looks through all descendants of root and returns the first one with this object name and type
// that is visible. Hidden widgets may carry the same name, so the name alone is not enough. A
// widget that is covered or scrolled out of view still counts as visible to Qt. Null means none is
// shown now, which callers either assert on or poll for.
template <class T = QWidget>
T* shown(QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Drives the window by object names. Widgets are looked up at each call and not kept, because a
// resize or a route change can replace them. A failed ASSERT in click or typeInto returns from
// that helper only, and the test continues with its next line.
struct RewardsE2e : BootFixture {
    bool waitFor(const QString& name) {
        // The lookup runs again at each poll, so a widget created while the wait is running is
        // found.
        return test::spinUntil([&] { return shown(window.get(), name) != nullptr; });
    }
    void click(const QString& name) {
        test::settle();
        auto* b = shown<QAbstractButton>(window.get(), name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        // click() acts on the button without a mouse position, so a button scrolled out of view
        // works too. A disabled button ignores it, and the step waiting on the effect then fails.
        b->click();
        test::settle();
    }
    // For buttons found by their exact text, such as those of the confirmation dialogs. Only
    // descendants of the window are searched, and the result is null until such a button is
    // visible, so callers wait for it before they click.
    QAbstractButton* labelled(const QString& label) {
        for (auto* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == label) return b;
        return nullptr;
    }
    void typeInto(const QString& field, const QString& text) {
        auto* f = shown<ui::TovikInputField>(window.get(), field);
        ASSERT_NE(f, nullptr) << field.toStdString();
        f->editor()->setFocus();
        // Sent key by key, so the field reacts to each character as it does to typing. Text
        // already in the field is not removed first.
        QTest::keyClicks(f->editor(), text);
        test::settle();
    }
};

}  // namespace

// One session from start to end: each step starts from the page, window size and balance the
// previous one left, so the steps can't be reordered freely.
TEST_F(RewardsE2e, CoinsBadgeRedeemAndTheStoreDirectory) {
    const test::Shots shot{.folder = QStringLiteral("rewards"), .wait = std::chrono::milliseconds(80)};
    test::LaunchRecorder urls;
    bootShown({1280, 820});
    // The badge is read from its manager, not from the sidebar's label; the pictures show the
    // label.
    auto badge = locator().get<coins::CoinsBalanceManager>();
    EXPECT_EQ(badge->coinsBadge.value(), std::nullopt);  // signed out: no badge
    signIn();
    ASSERT_TRUE(test::spinUntil([&] { return badge->coinsBadge.value() == QStringLiteral("25,000"); }));
    shot(window.get(), "01-sidebar-badge");

    core::AppRouter::router()->go("/coins");
    ASSERT_TRUE(waitFor("coins-transactions-panel"));
    shot(window.get(), "02-coins-wide");
    click("coins-redeem");
    // 25,000 coins less the 20,000 redeemed leaves 5,000. The badge groups its digits, while the
    // message checked below does not.
    ASSERT_TRUE(test::spinUntil([&] { return badge->coinsBadge.value() == QStringLiteral("5,000"); }));
    auto* bar = ui::TovikSnackBar::current(shown(window.get(), "coins-page"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->message(), "Redeemed 20000 coins into your wallet.");
    shot(window.get(), "03-coins-redeemed");
    click("coins-ways-to-earn");
    ASSERT_TRUE(waitFor("coins-info-dialog"));
    shot(window.get(), "04-ways-to-earn");
    click("coins-info-okay");
    ASSERT_TRUE(test::spinUntil([&] { return shown(window.get(), "coins-info-dialog") == nullptr; }));

    // The live window is narrowed instead of booting a second one, so this also covers the change
    // from the wide layout to the compact one.
    window->resize(560, 900);
    ASSERT_TRUE(waitFor("coins-compact"));
    shot(window.get(), "05-coins-compact");
    {
        // Scrolled down, the tab switch stays at the top over the list.
        window->resize(560, 640);
        test::settle();
        auto* refresh = shown<ui::TovikPullToRefresh>(window.get(), "coins-refresh");
        ASSERT_NE(refresh, nullptr);
        QScrollBar* bar = refresh->scrollArea()->verticalScrollBar();
        // The lower window leaves less room for the list, and the bar's maximum is its very end,
        // where an unpinned header would have scrolled away.
        bar->setValue(bar->maximum());
        auto* header = shown<coins::CoinsPinnedHeader>(window.get(), "coins-pinned-header");
        ASSERT_NE(header, nullptr);
        // y() is relative to the header's parent, so 0 means the header sits at the parent's top
        // edge even though the list is at its end.
        EXPECT_EQ(header->y(), 0);
        EXPECT_TRUE(header->isPinned());
        shot(window.get(), "05b-coins-compact-pinned");
        bar->setValue(0);
        window->resize(560, 900);
    }

    window->resize(1280, 820);
    core::AppRouter::router()->go("/deals");
    ASSERT_TRUE(waitFor("deals-grid"));
    auto* grid = shown<deals::DealsGridView>(window.get(), "deals-grid");
    // A visible grid may still be empty, so the wait is for all 5000 rows. The letter step below
    // uses the same number to tell a narrowed list from the whole one.
    ASSERT_TRUE(test::spinUntil([&] { return grid->dealsModel()->rowCount() == 5000; }));
    shot(window.get(), "06-deals-wide");

    QAbstractButton* b = nullptr;
    // The letter chips share one object name, so the text picks the right one.
    for (auto* chip : window->findChildren<QAbstractButton*>("deals-letter"))
        if (chip->isVisible() && chip->text() == "B") b = chip;
    ASSERT_NE(b, nullptr);
    b->click();
    ASSERT_TRUE(test::spinUntil([&] {
        // The grid is looked up again at each poll and stored in the outer variable, so the later
        // lines use the one now shown. A count above 0 and below 5000 rules out both an empty list
        // and the unfiltered directory.
        grid = shown<deals::DealsGridView>(window.get(), "deals-grid");
        return grid && grid->dealsModel()->rowCount() > 0 && grid->dealsModel()->rowCount() < 5000;
    }));
    EXPECT_TRUE(test::spinUntil([&] { return !backend.requestsTo("/app/dealsData/B").isEmpty(); }));
    for (const auto& d : grid->dealsModel()->deals())
        EXPECT_TRUE(d.name.startsWith(u'B')) << d.name.toStdString();
    shot(window.get(), "07-deals-letter-b");

    typeInto("deals-search-field", "Bora Hub");
    ASSERT_TRUE(test::spinUntil([&] { return shown(window.get(), "deals-search-result") != nullptr; }));
    auto* panel = shown(window.get(), "deals-search-panel");
    ASSERT_NE(panel, nullptr);
    // A panel can be visible and yet collapsed to almost nothing, so its height is checked too.
    EXPECT_GT(panel->height(), 100);
    shot(window.get(), "08-deals-search");
    click("deals-search-clear");

    // Cards are items of the view and not widgets, so there is no button to click. visualRect
    // gives the card's place in viewport coordinates, which is why the mouse event goes to the
    // viewport. The merchant's name is read before the click for comparison with the report.
    const QRect first = grid->visualRect(grid->dealsModel()->index(0));
    const QString merchant = grid->dealsModel()->deals()[0].name;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(test::spinUntil([&] { return !backend.requestsTo("/app/store-exit-clicks").isEmpty(); }));
    // One click opens exactly one address; a second launch would fail here.
    ASSERT_EQ(urls.opened.size(), 1);
    const QString userId = core::UserProvider::currentUser()->userId();
    // The address has to end in the signed-in user's id: for the id 42 it would end in "ref=42".
    EXPECT_TRUE(urls.opened[0].toString().endsWith("ref=" + userId))
        << urls.opened[0].toString().toStdString();
    const auto click = backend.requestsTo("/app/store-exit-clicks").first();
    EXPECT_EQ(click.form("merchant"), merchant);
    // The reported address must be the one the launcher received, with the user's id already in
    // it, and not the store's raw link.
    EXPECT_EQ(click.form("redirect_url"), urls.opened[0].toString());
    EXPECT_EQ(click.form("email"), "demo@tovik.test");

    window->resize(560, 900);
    ASSERT_TRUE(waitFor("deals-compact"));
    shot(window.get(), "09-deals-compact");
}

// A single session again: the narrow window set for the compact withdrawal page carries over to
// the history page, and later steps rely on the size the previous ones left.
TEST_F(RewardsE2e, AWithdrawalWithTheEmailedCode) {
    const test::Shots shot{.folder = QStringLiteral("rewards"), .wait = std::chrono::milliseconds(80)};
    bootShown({1280, 900});
    signIn();
    core::AppRouter::router()->go("/settings-main/withdraw");
    ASSERT_TRUE(waitFor("withdraw-form"));
    ASSERT_TRUE(waitFor("withdraw-history-table"));
    shot(window.get(), "10-withdraw-wide");

    typeInto("withdraw-amount", "20");
    typeInto("withdraw-receiver", "me@pay.com");
    // The same button is used twice. The first press brings up the code row, and the second sends
    // the withdrawal with the code.
    click("withdraw-submit");
    ASSERT_TRUE(waitFor("withdraw-otp-row"));
    // Read only after the code row is shown, and by uid(), not by the userId() that the store
    // links carry. The result is optional, hence the assertion before it is dereferenced.
    const auto code = backend::standInPayoutCode(core::UserProvider::currentUser()->uid());
    ASSERT_TRUE(code);
    typeInto("withdraw-otp", *code);
    shot(window.get(), "11-withdraw-code");
    click("withdraw-submit");
    ASSERT_TRUE(test::spinUntil([&] {
        // There may be no snack bar yet, or one with another message, so both are tested at each
        // poll.
        auto* bar = ui::TovikSnackBar::current(shown(window.get(), "withdraw-page"));
        return bar && bar->message() == "Your payout of $20 is on its way";
    }));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* amount = shown<ui::TovikText>(window.get(), "withdraw-balance-amount");
        return amount && amount->text() == "$12.00";  // pending stays; available went 45 -> 25
    }));
    // last() takes the newest payout request, the one sent by the second press.
    EXPECT_EQ(backend.requestsTo("/app/request-payout").last().form("otp_code"), *code);
    // A completed withdrawal empties the amount field.
    EXPECT_EQ(shown<ui::TovikInputField>(window.get(), "withdraw-amount")->text(), "");
    shot(window.get(), "12-withdraw-paid");

    window->setMinimumSize(0,
                           0);  // the settings page fills the window: narrower than its 800 to reach compact
    window->resize(560, 900);
    ASSERT_TRUE(waitFor("withdraw-compact"));
    ASSERT_TRUE(waitFor("withdraw-history-list"));
    shot(window.get(), "13-withdraw-compact");

    core::AppRouter::router()->go("/settings-main/history-payout");
    // The window is still 560 wide here, so the history first appears as a list; widening it then
    // turns it into a table.
    ASSERT_TRUE(waitFor("history-list"));
    shot(window.get(), "14-history-compact");
    window->resize(1280, 900);
    ASSERT_TRUE(waitFor("history-table"));
    shot(window.get(), "15-history-wide");
    click("history-page-next");
    // findChildren counts hidden rows too, so 4 is reached only when the first page's rows have
    // been destroyed and the second page's 4 are in place.
    ASSERT_TRUE(test::spinUntil([&] { return window->findChildren<QWidget*>("history-row").size() == 4; }));
    shot(window.get(), "16-history-page-2");

    core::AppRouter::router()->go("/settings-main/billing");
    ASSERT_TRUE(waitFor("billing-table"));
    // Each invoice may have a button of this name, and click takes the first visible one; the
    // transaction id below tells which invoice was sent.
    click("billing-email");
    ASSERT_TRUE(test::spinUntil([&] {
        auto* bar = ui::TovikSnackBar::current(shown(window.get(), "billing-page"));
        return bar && bar->message() == "Invoice sent";
    }));
    EXPECT_EQ(backend.requestsTo("/app/emailInvoice").last().query("transaction_id"), "TXB700");
    shot(window.get(), "17-billing-wide");
    window->resize(560, 900);
    ASSERT_TRUE(waitFor("billing-card"));
    shot(window.get(), "18-billing-compact");

    // The settings area: the compact list, then the two panes with the wallet pages embedded.
    core::AppRouter::router()->go("/settings-main");
    ASSERT_TRUE(waitFor("settings-compact"));
    shot(window.get(), "19-settings-compact");
    // Deleting the whole history from the compact Account section, after its confirmation.
    click("settings-destructive-button");
    ASSERT_TRUE(test::spinUntil([&] { return labelled("Ok") != nullptr; }));
    labelled("Ok")->click();
    ASSERT_TRUE(test::spinUntil([&] {
        auto* bar = ui::TovikSnackBar::current(shown(window.get(), "settings-compact"));
        return bar && bar->message() == "Chat history deleted";
    }));
    // The button alone must not delete anything: one request in all, after the confirmation.
    ASSERT_EQ(backend.requestsTo("/app/delete_chat_history").size(), 1);
    // value_or turns a missing uid into an empty one, so both fail this check.
    EXPECT_FALSE(backend.requestsTo("/app/delete_chat_history").last().query("uid").value_or("").isEmpty());
    // The route stays the same; only the width changes the list into two panes.
    window->resize(1280, 900);
    ASSERT_TRUE(waitFor("settings-desktop"));
    ASSERT_TRUE(waitFor("settings-profile"));
    click("settings-nav-withdraw");
    ASSERT_TRUE(waitFor("withdraw-expanded"));
    ASSERT_TRUE(waitFor("withdraw-form"));
    // Searched within the embedded page, so that another app bar in the window is not taken for
    // this one.
    auto* withdrawBar = shown(window.get(), "withdraw-expanded")->findChild<ui::TovikAppBar*>();
    ASSERT_NE(withdrawBar, nullptr);
    EXPECT_EQ(withdrawBar->shownLeading(), nullptr);  // embedded: no back button
    shot(window.get(), "20-settings-withdraw");
    click("settings-nav-billing");
    ASSERT_TRUE(waitFor("billing-table"));
    // The count includes hidden widgets, so it becomes empty only when the withdrawal pane is
    // destroyed, not merely covered by the next one.
    EXPECT_TRUE(test::spinUntil([&] { return window->findChildren<QWidget*>("withdraw-scope").isEmpty(); }));
    click("settings-nav-cashback");  // opens over the settings area
    ASSERT_TRUE(
        test::spinUntil([] { return core::AppRouter::router()->location() == "/settings-main/deals"; }));
    core::AppRouter::router()->pop();
    ASSERT_TRUE(waitFor("billing-table"));  // the selection stayed
    shot(window.get(), "21-settings-billing");
    click("settings-nav-faq");
    ASSERT_TRUE(waitFor("settings-faq"));
    click("settings-faq-question");
    shot(window.get(), "22-settings-faq");

    // The contact form in the detail pane: the empty form's errors, then a lead the stand-in takes.
    click("settings-nav-contact");
    ASSERT_TRUE(waitFor("contact-expanded"));
    EXPECT_FALSE(window->findChildren<QWidget*>("contact-scope").isEmpty());
    // Submitted empty on purpose, to show the errors. The count of leads further down proves that
    // this press sent nothing.
    click("contact-submit");
    shot(window.get(), "25-contact-errors");
    // Only the first entry names std::pair: its deduced type, two const char pointers, is what the
    // other entries are converted to. setText replaces the whole text at once, unlike typeInto.
    for (const auto& [name, text] : {std::pair{"contact-first-name", "Ada"},
                                     {"contact-last-name", "Byron"},
                                     {"contact-job-title", "Chief"},
                                     {"contact-company", "Engines"},
                                     {"contact-email", "ada@engines.com"},
                                     {"contact-budget", "2500"}})
        shown<ui::TovikInputField>(window.get(), name)->setText(text);
    shown<ui::TovikInputField>(window.get(), "contact-comment")->setText("We sell engines.");
    shown<ui::TovikInputField>(window.get(), "contact-country")->setText("India");
    auto* phone = shown<ui::TovikCountryPhoneField>(window.get(), "contact-phone");
    phone->input()->setText("2025550123");
    click("contact-consent-communications");
    click("contact-consent-data");
    click("contact-submit");
    ASSERT_TRUE(waitFor("contact-thank-you"));
    shot(window.get(), "26-contact-thank-you");
    // The form was submitted twice, once empty and once filled in, and one lead arrived.
    ASSERT_EQ(backend.requestsTo("/app/generate_lead").size(), 1);
    // The default "" makes a body without a company fail the comparison instead of throwing.
    EXPECT_EQ(backend.requestsTo("/app/generate_lead").last().json->value("company", ""), "Engines");
    // Nothing is clicked here: the thank-you has to leave by itself within five seconds.
    ASSERT_TRUE(test::spinUntil([&] { return shown(window.get(), "contact-thank-you") == nullptr; },
                                std::chrono::seconds(5)));

    // The History & Payout page's "Learn More" opens the FAQ page over it.
    core::AppRouter::router()->go("/settings-main/history-payout");
    ASSERT_TRUE(waitFor("history-learn-more"));
    click("history-learn-more");
    ASSERT_TRUE(waitFor("settings-info-page"));
    EXPECT_EQ(core::AppRouter::router()->location(), "/settings-main/faq");

    // Signing out from the General page leaves for home, signed out.
    core::AppRouter::router()->go("/settings-main");
    ASSERT_TRUE(waitFor("settings-nav-general"));
    click("settings-nav-general");
    ASSERT_TRUE(waitFor("settings-theme-selector"));
    shot(window.get(), "23-settings-general");
    ASSERT_TRUE(waitFor("settings-sign-out"));
    click("settings-sign-out");
    ASSERT_TRUE(test::spinUntil([&] { return labelled("Log out") != nullptr; }));
    shot(window.get(), "24-settings-log-out");
    labelled("Log out")->click();
    // The end of the session and the move to home are awaited separately, so a failure tells which
    // of the two didn't happen.
    ASSERT_TRUE(test::spinUntil([] { return !core::UserProvider::isLoggedIn(); }));
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
}

// Signed out from the settings (no sidebar shown), the coin badge goes, and a slow count that
// arrives after that is not shown: the next account to sign in saw the count of the one who left.
TEST_F(RewardsE2e, ACoinCountArrivingAfterSignOutIsDropped) {
    bootSignedIn(*this, QSize(1280, 820));
    auto badge = locator().get<coins::CoinsBalanceManager>();
    // The first count must be in before the route is replaced below, so that the slow answer
    // belongs to the refresh made here.
    ASSERT_TRUE(test::spinUntil([&] { return badge->coinsBadge.value() == QStringLiteral("25,000"); }));
    // The 600 ms delay below has to run at its own length, because the 900 ms wait at the end is
    // measured against it.
    backend.setTimeScale(1);
    backend.route("POST", "/app/get-available-coins", [](const backend::BackendRequest&) {
        // 777 differs from the earlier 25,000, so a late count that got through would be
        // recognisable.
        return backend::BackendResponse::json({{"status", true}, {"data", 777}}).afterDelay(600);
    });
    const auto asked = [&] { return backend.requestsTo("/app/get-available-coins", "POST").size(); };
    // Requests from the sign-in are already recorded, so the wait is for one more than before. It
    // makes sure the slow request is under way before the sign-out starts.
    const qsizetype before = asked();
    badge->refresh();  // as the shell does when a session starts
    ASSERT_TRUE(test::spinUntil([&] { return asked() > before; }));

    core::AppRouter::router()->go("/settings-main");
    ASSERT_TRUE(waitFor("settings-nav-general"));
    click("settings-nav-general");
    ASSERT_TRUE(waitFor("settings-sign-out"));
    click("settings-sign-out");
    ASSERT_TRUE(test::spinUntil([&] { return labelled("Log out") != nullptr; }));
    labelled("Log out")->click();
    ASSERT_TRUE(test::spinUntil([] { return !core::UserProvider::isLoggedIn(); }));
    EXPECT_TRUE(test::spinUntil([&] { return !badge->coinsBadge.value(); })) << "kept after the sign-out";
    // A plain wait, because there is no change to poll for: the badge must stay empty. The request
    // went out before the sign-out, so 900 ms from here is past its 600 ms delay.
    QTest::qWait(900);  // the slow answer has come by now
    EXPECT_EQ(badge->coinsBadge.value(), std::nullopt);
}

namespace {

// Whether the picture of `box` holds a colour of a logo (the stand-in's logos are saturated;
// a store's name stands in grey or black on a plain box).
bool showsALogo(const QImage& shot, const QRect& box) {
    // Every second pixel in both directions is enough to find a logo. Saturation runs from 0 to
    // 255: a grey such as (128, 128, 128) has 0 and pure red has 255, so 120 separates text from
    // logos. Points outside the picture are skipped.
    for (int y = box.top(); y <= box.bottom(); y += 2)
        for (int x = box.left(); x <= box.right(); x += 2)
            if (shot.rect().contains(x, y) && QColor(shot.pixel(x, y)).hsvSaturation() > 120) return true;
    return false;
}

}  // namespace

// The stores' logos come from the stand-in: a shimmer while each loads, the logo once it has,
// and the store's name (or, in the search panel, its initial) when it has none or it fails.
TEST_F(RewardsE2e, StoreLogosLoadAndFallBackToTheName) {
    const test::Shots shot{.folder = QStringLiteral("rewards"), .wait = std::chrono::milliseconds(80)};
    bootSignedIn(*this, QSize(1280, 820));
    for (const bool dark : {false, true}) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(dark ? core::AppThemeType::dark
                                                                       : core::AppThemeType::light));
        // Leaving for home first makes the second round open the directory anew under the dark
        // theme.
        core::AppRouter::router()->go("/home");
        test::settle();
        core::AppRouter::router()->go("/deals");
        ASSERT_TRUE(waitFor("deals-grid"));
        deals::DealsGridView* grid = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            grid = shown<deals::DealsGridView>(window.get(), "deals-grid");
            return grid && grid->dealsModel()->rowCount() == 5000;
        }));
        test::settle();
        ASSERT_TRUE(
            test::spinUntil([&] { return grid->logos()->loadingCount() == 0; }, std::chrono::seconds(10)));
        // The condition is never true, so this runs the event loop for the full 300 ms; its result
        // is ignored on purpose.
        test::spinUntil([] { return false; }, std::chrono::milliseconds(300));  // the cards' entrance
        // A card asks for its logo as it is painted: one the entrance brought into view asks only then.
        QImage picture;
        // Grabbing the viewport paints it and can itself start loads, so it is repeated until a
        // grab ends with none outstanding. The picture kept is that last one, and the checks below
        // read it.
        ASSERT_TRUE(test::spinUntil([&] {
            picture = grid->viewport()->grab().toImage();
            return grid->logos()->loadingCount() == 0;
        }, std::chrono::seconds(10)));
        int loaded = 0, missing = 0, blank = 0;
        for (int row = 0; row < grid->dealsModel()->rowCount(); ++row) {
            const QRect card = grid->visualRect(grid->dealsModel()->index(row));
            // Stops at the first card that isn't wholly in view, since the picture holds only part
            // of it or nothing.
            if (!grid->viewport()->rect().contains(card)) break;
            const deals::DealEntity& d = grid->dealsModel()->deals()[row];
            // Takes 20 off the left, top and right and 90 off the bottom: a card of 200 by 220
            // leaves a box of 160 by 110, without the text under the logo.
            const QRect box = card.adjusted(20, 20, -20, -90);  // the logo box, inside its padding
            const deals::DealLogos::Logo logo = grid->logos()->logo(d.imageUrl);
            SCOPED_TRACE(d.name.toStdString());
            if (!d.imageUrl) {
                EXPECT_EQ(logo.phase, deals::DealLogos::Phase::none);
                EXPECT_FALSE(showsALogo(picture, box));
                ++blank;
            } else if (d.imageUrl->contains("missing")) {
                EXPECT_EQ(logo.phase, deals::DealLogos::Phase::failed);
                EXPECT_FALSE(showsALogo(picture, box));
                ++missing;
            } else {
                EXPECT_EQ(logo.phase, deals::DealLogos::Phase::loaded);
                EXPECT_TRUE(showsALogo(picture, box));
                ++loaded;
            }
        }
        // Without these two counts the loop would pass on an empty screen, or on one where a kind
        // of store never appears.
        EXPECT_GT(loaded, 0);
        EXPECT_GT(missing + blank, 0) << "the first screen holds a store without a logo";
        shot(window.get(), dark ? "10-deals-logos-dark" : "10-deals-logos");

        typeInto("deals-search-field", "ora Hub 1");
        ASSERT_TRUE(test::spinUntil([&] { return shown(window.get(), "deals-search-result") != nullptr; }));
        test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // the logos
        int withLogo = 0;
        // Adding the bool counts the rows with a logo. The box is in the row's own coordinates, as
        // each row is grabbed by itself. One logo is enough, because other results may rightly
        // show an initial.
        for (QWidget* row : window->findChildren<QWidget*>("deals-search-result"))
            withLogo += row->isVisible() && showsALogo(row->grab().toImage(), QRect(16, 13, 44, 32));
        EXPECT_GT(withLogo, 0);
        shot(window.get(), dark ? "11-deals-search-logos-dark" : "11-deals-search-logos");
        // Emptied because typeInto adds to what is there, and the next round types into the same
        // field name.
        click("deals-search-clear");
    }
    // The last round ended in the dark theme, so light is set again before the test ends.
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

}  // namespace tovik::app
