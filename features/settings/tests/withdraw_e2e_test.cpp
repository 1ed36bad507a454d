// The withdraw page as a person uses it, in the whole application against the stand-in: what a
// pull to refresh that was on its way shows once a payout has been confirmed.
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/backend/services/default_routes.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPointer>
#include <QTest>

namespace tovik::app {
namespace withdraw_e2e_test {

struct WithdrawPerson : PersonFixture {
    // The figure of the "Available Cashback" card on screen ("$45.00"), empty when none shows.
    QString availableFigure() {
        for (auto* card : window->findChildren<QWidget*>(QStringLiteral("withdraw-balance-card"))) {
            auto* label = card->findChild<QWidget*>(QStringLiteral("withdraw-balance-label"));
            auto* figure = card->findChild<ui::TovikText*>(QStringLiteral("withdraw-balance-amount"));
            if (card->isVisible() && label && figure && label->accessibleName().startsWith(u"Available"))
                return figure->text();
        }
        return {};
    }
    void typeInto(const QString& field, const QString& text) {
        auto* f = shown<ui::TovikInputField>(field);
        ASSERT_NE(f, nullptr) << field.toStdString();
        f->editor()->setFocus();
        QTest::keyClicks(f->editor(), text);
    }
    // Opens the withdraw page and sends the request step of a $20 payout: the code row shows.
    void requestAPayout() {
        ASSERT_NO_FATAL_FAILURE(bootShown({1280, 900}));
        ASSERT_NO_FATAL_FAILURE(signIn());
        core::AppRouter::router()->go("/settings-main/withdraw");
        ASSERT_TRUE(test::spinUntil([&] { return availableFigure() == u"$45.00"; }));
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("withdraw-amount"), QStringLiteral("20")));
        ASSERT_NO_FATAL_FAILURE(
            typeInto(QStringLiteral("withdraw-receiver"), QStringLiteral("fresh@pay.com")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("withdraw-submit")));
        ASSERT_TRUE(
            test::spinUntil([&] { return shown<QWidget>(QStringLiteral("withdraw-otp-row")) != nullptr; }));
    }
    // The balance as the service held it before the payout, answered `delayMs` late.
    void holdBackTheBalanceBeforeThePayout(int delayMs) {
        const Json before = {{"available_cashback_value", 45},
                             {"pending_cashback_value", "12"},
                             {"all_time_cashback_value", 80.4}};
        backend.setTimeScale(1);
        backend.enqueue(
            "GET", "/app/withdrawMoney",
            backend::BackendResponse::json({{"status", true}, {"response", before}}).afterDelay(delayMs));
    }
    ui::TovikPullToRefresh* pull() {
        auto* refresh = shown<ui::TovikPullToRefresh>(QStringLiteral("withdraw-refresh"));
        if (refresh) refresh->triggerRefresh();
        return refresh;
    }
};

// A pull asked just before "Withdraw Money" with the code and answered after the confirmation's own
// reload: the page went back to the available cash-back from before the payout.
TEST_F(WithdrawPerson, APullAnsweredAfterAConfirmedPayoutKeepsThePaidOutBalance) {
    ASSERT_NO_FATAL_FAILURE(requestAPayout());
    const auto code = backend::standInPayoutCode(core::UserProvider::currentUser()->uid());
    ASSERT_TRUE(code);
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("withdraw-otp"), *code));
    holdBackTheBalanceBeforeThePayout(800);
    QPointer<ui::TovikPullToRefresh> pulling = pull();
    ASSERT_TRUE(pulling);
    ASSERT_TRUE(pulling->isRefreshing());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("withdraw-submit")));
    ASSERT_TRUE(test::spinUntil([&] { return availableFigure() == u"$25.00"; }));
    ASSERT_TRUE(showsText(QStringLiteral("fresh@pay.com")));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* now = shown<ui::TovikPullToRefresh>(QStringLiteral("withdraw-refresh"));
        return now && !now->isRefreshing();
    }));
    test::settle();

    EXPECT_EQ(availableFigure().toStdString(), "$25.00");
    EXPECT_TRUE(showsText(QStringLiteral("fresh@pay.com")));  // the payout's history entry
}

}  // namespace withdraw_e2e_test
}  // namespace tovik::app
