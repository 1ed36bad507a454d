// The coins page as a person uses it, in the whole application against the stand-in: what a
// refresh that was on its way shows once a redeem has run.
#include "features/coins/presentation/blocs/coins_badge.h"
#include "features/coins/presentation/blocs/coins_cubit.h"
#include "features/coins/public/coins_balance_manager.h"
#include "features/routes/tests/boot_fixture.h"

namespace tovik::app {
namespace coins_e2e_test {

struct CoinsPerson : PersonFixture {
    // The coin chip of the "Total Balance" card on screen ("25000 TC"), empty when none shows.
    QString totalBalanceChip() {
        for (auto* card : window->findChildren<QWidget*>(QStringLiteral("coins-metric"))) {
            if (!card->isVisible() || card->accessibleName() != u"Total Balance") continue;
            for (auto* t : card->findChildren<ui::TovikText*>())
                if (t->text().endsWith(u" TC")) return t->text();
        }
        return {};
    }
    // Opens the coins page; `cubit` is its state holder, made by the application's own factory
    // wiring save that the clipboard stays out.
    void openCoins() {
        ASSERT_NO_FATAL_FAILURE(bootShown({1280, 820}));
        ASSERT_NO_FATAL_FAILURE(signIn());
        locator().unregister<coins::CoinsCubit>();
        locator().registerFactory<coins::CoinsCubit>([this] {
            auto made = std::make_shared<coins::CoinsCubit>(locator().get<coins::CoinsRepo>(),
                                                            locator().get<coins::CoinsBadge>(), nullptr);
            cubit = made;
            return made;
        });
        core::AppRouter::router()->go("/coins");
        ASSERT_TRUE(test::spinUntil([&] { return totalBalanceChip() == u"25000 TC"; }));
    }
    // The dashboard as the service held it before the redeem, answered `delayMs` late.
    void holdBackTheBalanceBeforeTheRedeem(int delayMs) {
        backend.setTimeScale(1);
        backend.enqueue("POST", "/app/get_coins_data",
                        backend::BackendResponse::json({{"success", true},
                                                        {"data",
                                                         {{"available_coins", 25000},
                                                          {"redeemable", 20000},
                                                          {"approved", 21500},
                                                          {"redeemed", 0},
                                                          {"coins_history", Json::array()}}}})
                            .afterDelay(delayMs));
    }
    // What a pull on the page runs.
    QCoro::Task<void> pull() {
        auto page = cubit.lock();
        return page->loadCoins(std::nullopt, true);
    }

    std::weak_ptr<coins::CoinsCubit> cubit;
};

// A pull to refresh asked just before Redeem Now and answered after the redeem's own reload: the
// page and the sidebar's badge went back to the balance from before the redeem.
TEST_F(CoinsPerson, ARefreshAnsweredAfterARedeemKeepsTheRedeemedBalance) {
    ASSERT_NO_FATAL_FAILURE(openCoins());
    auto badge = locator().get<coins::CoinsBalanceManager>();
    holdBackTheBalanceBeforeTheRedeem(500);
    QCoro::Task<void> pulling = pull();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("coins-redeem")));
    ASSERT_TRUE(test::spinUntil([&] { return totalBalanceChip() == u"5000 TC"; }));
    test::runSync(std::move(pulling));
    test::settle();

    EXPECT_EQ(totalBalanceChip().toStdString(), "5000 TC");
    EXPECT_EQ(badge->coinsBadge.value().value_or(QString()).toStdString(), "5,000");
}

// The same pull answered while the redeem was still on its way: Redeem Now came back enabled
// beside the running redeem, and a second press sent a second redeem.
TEST_F(CoinsPerson, ARefreshLandingDuringARedeemKeepsRedeemNowBusy) {
    ASSERT_NO_FATAL_FAILURE(openCoins());
    holdBackTheBalanceBeforeTheRedeem(200);
    backend.enqueue("GET", "/app/redeem_coins",
                    backend::BackendResponse::json(
                        {{"success", true}, {"message", "Redeemed 20000 coins into your wallet."}})
                        .afterDelay(1500));
    QCoro::Task<void> pulling = pull();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("coins-redeem")));
    test::runSync(std::move(pulling));
    test::settle();

    auto* redeem = shown<QAbstractButton>(QStringLiteral("coins-redeem"));
    ASSERT_NE(redeem, nullptr);
    EXPECT_FALSE(redeem->isEnabled());
    redeem->click();
    test::settle();
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/app/redeem_coins")).size(), 1);
    // The redeem ends: the button is free again.
    EXPECT_TRUE(test::spinUntil([&] {
        auto* b = shown<QAbstractButton>(QStringLiteral("coins-redeem"));
        return b && b->isEnabled();
    }));
}

}  // namespace coins_e2e_test
}  // namespace tovik::app
