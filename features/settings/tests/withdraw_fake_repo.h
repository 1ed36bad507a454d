/*
 * Answers wallet calls from memory for the page tests. The four calls go through one shared step
 * before they read their answer from the public fields, so a test can hold a call, change a field
 * and open the gate, and the held call returns the new value. Failures work the same way, since
 * they are looked up after the gate.
 */
#pragma once
// A wallet repository whose answers the test sets: calls recorded, a gate holds a call, a failure
// makes it throw.
#include "features/settings/domain/withdraw_repository.h"
#include "platform/async/completer.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace tovik::settings::fakes {

// Entries differ in amount and transaction id: history(3) has amounts 10, 11 and 12 with TX0, TX1
// and TX2.
inline QList<WithdrawalItem> history(int n) {
    QList<WithdrawalItem> out;
    for (int i = 0; i < n; ++i)
        out.append(WithdrawalItem{"2024-03-05", QString::number(10 + i), "TX" + QString::number(i), "", "1",
                                  "Success"});
    return out;
}

class FakeWithdrawRepo final : public WithdrawRepository {
  public:
    QStringList calls;
    QHash<QString, QString> failures;
    QHash<QString, std::shared_ptr<Completer<Nothing>>> gates;
    BalanceSummary balance{45, 12, 80};
    QList<WithdrawalItem> items = history(3);
    PayoutRequestResult requestResult{true, "Please Enter OTP received on"};
    PayoutRequestResult confirmResult{true, ""};

    void hold(const QString& key) { gates.insert(key, std::make_shared<Completer<Nothing>>()); }
    void open(const QString& key) {
        // Taking the gate out of the map lets later calls pass at once; opening a key that isn't
        // held does nothing.
        if (auto g = gates.take(key)) g->complete(Nothing{});
    }

    QCoro::Task<BalanceSummary> fetchBalance() override {
        co_await step("balance");
        co_return BalanceSummary(balance);
    }
    QCoro::Task<QList<WithdrawalItem>> fetchWithdrawalHistory() override {
        co_await step("history");
        co_return QList<WithdrawalItem>(items);
    }
    QCoro::Task<PayoutRequestResult> requestPayout(QString amount, QString receiver) override {
        co_await step("request:" + amount + "|" + receiver);
        co_return PayoutRequestResult(requestResult);
    }
    QCoro::Task<PayoutRequestResult> confirmPayout(QString amount, QString code, QString receiver) override {
        co_await step("confirm:" + amount + "|" + code + "|" + receiver);
        co_return PayoutRequestResult(confirmResult);
    }

  private:
    QCoro::Task<void> step(const QString& key) {
        // Recorded before the wait, so a held call already shows in the list.
        calls.append(key);
        const QString name = key.section(u':', 0, 0);
        if (const auto gate = gates.value(name)) co_await gate->future();
        if (failures.contains(name)) throw WalletFailure(failures.value(name));
    }
};

}  // namespace tovik::settings::fakes
