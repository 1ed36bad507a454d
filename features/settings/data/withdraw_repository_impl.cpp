/*
 * Calls the wallet's endpoints for balances, history and payouts and turns their loosely typed
 * replies into values. Each request is awaited inside a try block; a caught error is translated
 * afterwards by rethrowWalletFailure, and a reply that is no object is refused by objectOr. The
 * parsers then fill missing fields with zero or empty text. A payout takes two posts to one
 * address, request and confirm, which share _postPayout but judge success differently.
 */
#include "features/settings/data/withdraw_repository_impl.h"

#include "core/network/api_client.h"
#include "core/user/user_provider.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

#include <cmath>
#include <limits>

namespace tovik::settings {
namespace {

bool isTrueValue(const Json& reply, std::string_view key) {
    const Json* v = json::member(reply, key);
    // Only a JSON boolean counts: the number 1 and the text "true" are both false here.
    return v && v->is_boolean() && v->get<bool>();
}

const Json& responseOf(const Json& reply) {
    // Returned by reference, so `reply` has to outlive the use of the result.
    return json::getObject(reply, "response");
}

// A reply that is no object is the call's own failure.
Json objectOr(const Json& reply, const QString& fallback) {
    if (!reply.is_object()) throw WalletFailure(fallback);
    return reply;
}

}  // namespace

void rethrowWalletFailure(std::exception_ptr error, const QString& fallback) {
    try {
        // `error` must not be null; the callers test it first. A Failure passes unchanged, so its
        // message reaches the caller. An exception not derived from the types below matches no
        // handler and leaves as it is.
        std::rethrow_exception(error);
    } catch (const core::Failure&) {
        throw;
    } catch (const core::ServerException& e) {
        // No status means the reply never decoded: its parser text is no message for people.
        if (!e.statusCode()) throw WalletFailure(fallback);
        core::rethrowAsFailure(std::current_exception());
    } catch (const core::ApiException&) {
        core::rethrowAsFailure(std::current_exception());
    } catch (const std::exception&) {
        // Other standard exceptions carry technical text, so the caller's words replace it.
        throw WalletFailure(fallback);
    }
}

namespace {

[[noreturn]] void rethrowWallet(std::exception_ptr error, const QString& fallback) {
    rethrowWalletFailure(std::move(error), fallback);
}

}  // namespace

QString sessionUserId() {
    const auto& user = core::UserProvider::currentUser();
    // No user gives an empty id, the value that historyReply refuses when it receives it.
    return user ? user->userId() : QString();
}

qint64 walletInt(const Json* v) {
    if (!v || v->is_null()) return 0;
    // An unsigned value above the signed 64-bit maximum is held at that maximum instead of turning
    // negative.
    if (v->is_number_integer()) return v->is_number_unsigned() ? qint64(std::min<std::uint64_t>(v->get<std::uint64_t>(), std::numeric_limits<qint64>::max())) : v->get<qint64>();
    if (v->is_number_float()) {
        // Cut toward zero: 12.7 gives 12 and -3.9 gives -3.
        const double d = std::trunc(v->get<double>());
        // The bound lies just under 2 to the power 63, about 9.22e18, so the cast cannot overflow;
        // larger values, infinities and NaN give 0.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : 0;
    }
    bool ok = false;
    // Text must be a whole number after trimming: " 250 " gives 250, while "12.5" does not parse
    // and gives 0.
    const qint64 n = text::trim(json::asText(*v)).toLongLong(&ok);
    return ok ? n : 0;
}

BalanceSummary balanceSummaryFromJson(const Json& reply) {
    const Json& r = responseOf(reply);
    // A missing amount reads as 0, so it cannot be told from a real zero.
    return BalanceSummary{walletInt(json::member(r, "available_cashback_value")),
                          walletInt(json::member(r, "pending_cashback_value")),
                          walletInt(json::member(r, "all_time_cashback_value"))};
}

QList<WithdrawalItem> withdrawalHistoryFromJson(const Json& reply) {
    QList<WithdrawalItem> out;
    const Json* list = json::member(responseOf(reply), "app_cashback_withdrawal");
    // A missing list is an empty history, not a failure.
    if (!list || !list->is_array()) return out;
    for (const Json& e : *list) {
        if (!e.is_object()) continue;
        // A missing field becomes empty text and the row is kept; only entries that are no objects
        // are skipped.
        const auto t = [&](std::string_view k) { return json::findText(e, k).value_or(QString()); };
        out.append(WithdrawalItem{t("date"), t("amount"), t("transaction_id"), t("receiver_id"), t("status"),
                                  t("status_name")});
    }
    return out;
}

PayoutRequestResult requestStepFromJson(const Json& reply) {
    // Only "status" true accepts the request step; "success" alone does not.
    return PayoutRequestResult{isTrueValue(reply, "status"), json::findText(reply, "message").value_or(QString())};
}

PayoutRequestResult confirmStepFromJson(const Json& reply) {
    const Json* status = json::member(reply, "status");
    // Wider than the request step: a reply with the text "success" as its status is accepted here
    // but refused by requestStepFromJson.
    const bool ok = isTrueValue(reply, "success") || isTrueValue(reply, "status") ||
                    (status && status->is_string() && status->get<std::string>() == "success");
    return PayoutRequestResult{ok, json::findText(reply, "message").value_or(QString())};
}

WithdrawRepositoryImpl::WithdrawRepositoryImpl(std::shared_ptr<core::IApiClient> client, std::function<QString()> userId)
    : _client(std::move(client)), _userId(std::move(userId)) {}

QCoro::Task<BalanceSummary> WithdrawRepositoryImpl::fetchBalance() {
    std::exception_ptr error;
    Json reply;
    try {
        core::GetOptions o;  // named before the await
        QCoro::Task<Json> getting = _client->get(QStringLiteral("app/withdrawMoney"), std::move(o));
        // No member is read after this await; the rest works on locals alone.
        reply = co_await getting;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) rethrowWallet(error, QStringLiteral("Could not load balances."));
    co_return balanceSummaryFromJson(objectOr(reply, QStringLiteral("Could not load balances.")));
}

QCoro::Task<Json> WithdrawRepositoryImpl::historyReply() {
    // The id is asked for at each call, so a change of account is followed. An unset function
    // counts as no id, and then nothing is sent.
    const QString userId = _userId ? text::trim(_userId()) : QString();
    if (userId.isEmpty()) throw WalletFailure(QStringLiteral("Could not load history. Please sign in again."));
    std::exception_ptr error;
    Json reply;
    try {
        core::PostOptions o;  // named before the await
        o.body = core::FormFields{{QStringLiteral("user_id"), Json(json::toStdString(userId))}};
        o.bodyType = core::ApiBodyType::formUrlEncoded;
        QCoro::Task<Json> posting = _client->post(QStringLiteral("app/historyPayout"), std::move(o));
        reply = co_await posting;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) rethrowWallet(error, QStringLiteral("Could not load history."));
    // Handed out unparsed because two lists are read from it: the withdrawals below and the
    // cashback of HistoryPayoutRepositoryImpl.
    co_return objectOr(reply, QStringLiteral("Could not load history."));
}

QCoro::Task<QList<WithdrawalItem>> WithdrawRepositoryImpl::fetchWithdrawalHistory() {
    QCoro::Task<Json> reading = historyReply();
    const Json reply = co_await reading;
    co_return withdrawalHistoryFromJson(reply);
}

QCoro::Task<PayoutRequestResult> WithdrawRepositoryImpl::requestPayout(QString amount, QString receiver) {
    // The amount goes out as the trimmed text it came in; it is neither parsed nor checked here.
    QList<std::pair<QString, QString>> f{{QStringLiteral("receiver"), text::trim(receiver)},
                                         {QStringLiteral("amount"), text::trim(amount)}};
    QCoro::Task<PayoutRequestResult> posting = _postPayout(std::move(f), false);
    const PayoutRequestResult result = co_await posting;
    co_return result;
}

QCoro::Task<PayoutRequestResult> WithdrawRepositoryImpl::confirmPayout(QString amount, QString code, QString receiver) {
    // Receiver and amount are sent again with the code, so the caller has to pass the same ones as
    // in the request step.
    QList<std::pair<QString, QString>> f{{QStringLiteral("receiver"), text::trim(receiver)},
                                         {QStringLiteral("amount"), text::trim(amount)},
                                         {QStringLiteral("otp_code"), text::trim(code)},
                                         {QStringLiteral("reset_otp"), QStringLiteral("0")}};
    QCoro::Task<PayoutRequestResult> posting = _postPayout(std::move(f), true);
    const PayoutRequestResult result = co_await posting;
    co_return result;
}

QCoro::Task<PayoutRequestResult> WithdrawRepositoryImpl::_postPayout(QList<std::pair<QString, QString>> fields,
                                                                     bool confirm) {
    std::exception_ptr error;
    Json reply;
    try {
        core::FormFields body;
        for (const auto& [k, v] : fields) body.emplace_back(k, Json(json::toStdString(v)));
        core::PostOptions o;  // named before the await
        o.body = std::move(body);
        o.bodyType = core::ApiBodyType::formUrlEncoded;
        QCoro::Task<Json> posting = _client->post(QStringLiteral("app/request-payout"), std::move(o));
        reply = co_await posting;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) rethrowWallet(error, QStringLiteral("Could not request payout."));
    const Json map = objectOr(reply, QStringLiteral("Could not request payout."));
    // A payout that the server refuses in a normal reply is returned with a false result and its
    // message; exceptions are left for failed calls and replies that are no objects.
    co_return confirm ? confirmStepFromJson(map) : requestStepFromJson(map);
}

}  // namespace tovik::settings
