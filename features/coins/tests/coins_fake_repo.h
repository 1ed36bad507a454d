/*
 * Answers coin calls in tests from plain fields. Every override first awaits step(), which logs
 * the key, waits at a gate held under that key, then throws if a failure is set. The answer field
 * is read after that, so a test can change it while the call is held.
 */
#pragma once
// A coins repository whose answers the test sets: calls are recorded by name, a gate holds a call
// until opened, a failure makes it throw CoinsFailure.
#include "features/coins/domain/coins_repo.h"
#include "platform/async/completer.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace tovik::coins::fakes {

class FakeCoinsRepo final : public CoinsRepo {
  public:
    QStringList calls;
    QHash<QString, QString> failures;  // call name -> CoinsFailure message
    QHash<QString, std::shared_ptr<Completer<Nothing>>> gates;
    CoinDashboardEntity dashboard;
    std::optional<QString> link = QStringLiteral("https://tovik.test/invite/u1");
    qint64 available = 12500;

    void hold(const QString& key) { gates.insert(key, std::make_shared<Completer<Nothing>>()); }
    void open(const QString& key) {
        // The gate leaves the table before it completes, so later calls under this key pass
        // straight through. A key that is not held is ignored.
        if (auto g = gates.take(key)) g->complete(Nothing{});
    }

    QCoro::Task<CoinDashboardEntity> getCoinsDashboard() override {
        co_await step("dashboard");
        co_return CoinDashboardEntity(dashboard);
    }
    QCoro::Task<qint64> getAvailableCoins() override {
        co_await step("available");
        co_return qint64(available);
    }
    QCoro::Task<std::optional<QString>> getReferralLink() override {
        co_await step("link");
        co_return std::optional<QString>(link);
    }
    QCoro::Task<QString> redeemCoins() override {
        co_await step("redeem");
        co_return QStringLiteral("Redeemed!");
    }
    QCoro::Task<QString> sendInviteEmail(QString email) override {
        // The address is part of the key, so a test can fail one address and let others pass.
        co_await step("invite:" + email);
        co_return QStringLiteral("Invitation sent");
    }

  private:
    // The key reference survives the awaits because each caller awaits step() in the same
    // expression that creates the string.
    QCoro::Task<void> step(const QString& key) {
        calls.append(key);
        if (const auto gate = gates.value(key)) co_await gate->future();
        if (failures.contains(key)) throw CoinsFailure(failures.value(key));
    }
};

}  // namespace tovik::coins::fakes
