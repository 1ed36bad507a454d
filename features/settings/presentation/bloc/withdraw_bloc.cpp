/*
 * Runs the wallet page: the balance with the past withdrawals, and a payout in two steps, a
 * request and then its confirmation by code. _request and submitOtp check the input, send through
 * _sent, and turn the result into a toast and the next step's state. The submitting flag keeps a
 * second step or a refresh out while one runs. A confirmed payout clears the form and loads the
 * page again. Loads take a number from _loads, and an answer that may no longer land is dropped.
 */
#include "features/settings/presentation/bloc/withdraw_bloc.h"

#include "core/errors/exceptions.h"
#include "core/validators/app_validator.h"
#include "features/settings/presentation/bloc/wallet_loads.h"
#include "platform/async/error_text.h"
#include "platform/text/trim.h"

namespace tovik::settings {
namespace {

// Returns the trimmed text, so blanks alone also give the fallback.
QString nonEmpty(const QString& text, const QString& fallback) {
    const QString t = text::trim(text);
    return t.isEmpty() ? fallback : t;
}

// An error without a user message is described instead, so there is no fixed fallback as on the
// other wallet pages.
QString messageOf(const std::exception_ptr& error) {
    return core::userMessageOf(error).value_or(describeError(error));
}

struct Page {
    BalanceSummary balance;
    QList<WithdrawalItem> items;
};

// Holds the repository by value, so it outlives the bloc if that ends during the wait. Both
// requests start before the first wait.
QCoro::Task<Page> loadPage(std::shared_ptr<WithdrawRepository> repo) {
    // The balance's failure is the one reported.
    QCoro::Task<BalanceSummary> balance = repo->fetchBalance();
    QCoro::Task<QList<WithdrawalItem>> history = repo->fetchWithdrawalHistory();
    QCoro::Task<std::pair<BalanceSummary, QList<WithdrawalItem>>> both =
        awaitBoth(std::move(balance), std::move(history));
    auto [summary, items] = co_await both;
    co_return Page{std::move(summary), std::move(items)};
}

}  // namespace

WithdrawBloc::WithdrawBloc(std::shared_ptr<WithdrawRepository> repo)
    : PagedWalletCubit(WithdrawState{}), _repo(std::move(repo)) {}

QCoro::Task<void> WithdrawBloc::started() {
    co_await _load();
}

QCoro::Task<void> WithdrawBloc::refresh() {
    if (isClosed()) co_return;
    if (state().isLoaded() && state().submitting) co_return;
    co_await _load();
}

QCoro::Task<void> WithdrawBloc::_load() {
    if (isClosed()) co_return;
    showLoadingUnlessLoaded();
    const auto alive = _lifetime.token();
    // Numbers this load; lands() decides after the wait whether its answer still counts.
    const quint64 load = _loads.ask();
    std::exception_ptr error;
    Page page;
    try {
        QCoro::Task<Page> loading = loadPage(_repo);
        page = co_await loading;
    } catch (...) {
        error = std::current_exception();
    }
    // The order matters: past a dead token neither isClosed() nor _loads may be read.
    if (!alive || isClosed() || !_loads.lands(load)) co_return;
    if (error) {
        showFailure(messageOf(error));
        co_return;
    }
    if (state().isLoaded()) {
        // Copies the current state so that the payout step, the remembered form and the toast
        // survive a reload; only the balance, the list and the clamped page change.
        WithdrawState s = state();
        s.balance = page.balance;
        s.items = page.items;
        s.currentPage = qBound(0, s.currentPage, s.lastPage());
        emitState(s);
        co_return;
    }
    // Reached on a first load or after a failure, when there is no loaded state to carry over.
    WithdrawState fresh;
    fresh.kind = WithdrawState::Kind::loaded;
    fresh.balance = page.balance;
    fresh.items = page.items;
    emitState(fresh);
}

// Takes the state by value, so a caller's other changes and the toast go out in one emission.
void WithdrawBloc::_toast(WithdrawState s, const QString& text, ToastKind kind) {
    s.toastId += 1;
    s.toastMessage = text;
    s.toastKind = kind;
    emitState(s);
}

void WithdrawBloc::_actionFailed(const QString& message) {
    if (isClosed() || !state().isLoaded()) return;
    WithdrawState s = state();
    // Only the flag is released; awaitingOtp stays as it was, so a failed confirmation can be
    // tried again.
    s.submitting = false;
    _toast(s, message, ToastKind::error);
}

QCoro::Task<void> WithdrawBloc::submitMoney(QString amount, QString receiver) {
    if (isClosed() || !state().isLoaded() || state().submitting) co_return;
    co_await _request(std::move(amount), std::move(receiver));
}

// The same request as submitMoney, allowed only while a code is awaited.
QCoro::Task<void> WithdrawBloc::retryOtp(QString amount, QString receiver) {
    if (isClosed() || !state().isLoaded() || !state().awaitingOtp || state().submitting) co_return;
    co_await _request(std::move(amount), std::move(receiver));
}

// Marks the page busy, runs one payout step and waits for it. Gives nullopt when nothing is left
// to do: the bloc has ended or closed, the list is no longer loaded, or the error was already
// shown. With a result the submitting flag is still set, and the caller has to deal with it.
QCoro::Task<std::optional<PayoutRequestResult>> WithdrawBloc::_sent(
    std::function<QCoro::Task<PayoutRequestResult>()> step) {
    WithdrawState busy = state();
    busy.submitting = true;
    emitState(busy);
    const auto alive = _lifetime.token();
    std::exception_ptr error;
    PayoutRequestResult result;
    try {
        QCoro::Task<PayoutRequestResult> sending = step();
        result = co_await sending;
    } catch (...) {
        error = std::current_exception();
    }
    // Callers rely on this check: they return on nullopt before touching any member.
    if (!alive || isClosed() || !state().isLoaded()) co_return std::nullopt;
    if (error) {
        _actionFailed(messageOf(error));
        co_return std::nullopt;
    }
    co_return result;
}

QCoro::Task<void> WithdrawBloc::_request(QString amount, QString receiver) {
    if (const auto problem = core::AppValidator::withdrawalAmount(amount)) {
        // Nothing was sent yet, so the state goes out unchanged but for the toast.
        _toast(state(), *problem, ToastKind::error);
        co_return;
    }
    if (const auto problem = core::AppValidator::paypalEmail(receiver)) {
        _toast(state(), *problem, ToastKind::error);
        co_return;
    }
    // The checks saw the raw texts; the trimmed ones are sent and remembered.
    const QString a = text::trim(amount);
    const QString r = text::trim(receiver);
    QCoro::Task<std::optional<PayoutRequestResult>> requesting =
        _sent([this, a, r] { return _repo->requestPayout(a, r); });
    const std::optional<PayoutRequestResult> sent = co_await requesting;
    if (!sent) co_return;
    const PayoutRequestResult& result = *sent;
    QString text = result.message;
    // Completes a server sentence that stops short; the comparison is exact, so any other wording
    // passes unchanged.
    if (text == u"Please Enter OTP received on") text += QStringLiteral(" your registered email");
    // Read after the wait, so a load that ended meanwhile is kept.
    WithdrawState s = state();
    s.submitting = false;
    if (result.success) {
        // Opens the code step, which submitOtp and retryOtp both require, and remembers what was
        // requested.
        s.awaitingOtp = true;
        s.receiver = r;
        s.amount = a;
        if (text.isEmpty())
            emitState(s);
        else
            _toast(s, text, ToastKind::success);
        co_return;
    }
    // awaitingOtp is untouched, so a refused retry leaves the code step open.
    _toast(s, nonEmpty(text, QStringLiteral("Something went wrong")), ToastKind::error);
}

QCoro::Task<void> WithdrawBloc::submitOtp(QString otp, QString amount, QString receiver) {
    if (isClosed() || !state().isLoaded() || !state().awaitingOtp || state().submitting) co_return;
    // All three checks run, and the first problem in the order amount, receiver, code is the one
    // shown.
    for (const auto& problem : {core::AppValidator::withdrawalAmount(amount),
                                core::AppValidator::paypalEmail(receiver), core::AppValidator::otp(otp)}) {
        if (problem) {
            _toast(state(), *problem, ToastKind::error);
            co_return;
        }
    }
    const QString a = text::trim(amount);
    const QString r = text::trim(receiver);
    const QString code = text::trim(otp);
    QCoro::Task<std::optional<PayoutRequestResult>> confirming =
        _sent([this, a, code, r] { return _repo->confirmPayout(a, code, r); });
    const std::optional<PayoutRequestResult> sent = co_await confirming;
    if (!sent) co_return;
    const PayoutRequestResult& result = *sent;
    // A new token for the reload below; _sent has already vouched for the time up to here.
    const auto alive = _lifetime.token();
    std::exception_ptr error;
    if (!result.success) {
        // The code step stays open, so another code can be entered.
        WithdrawState s = state();
        s.submitting = false;
        _toast(s, nonEmpty(result.message, QStringLiteral("Something went wrong")), ToastKind::error);
        co_return;
    }
    // Copied from the busy state, so submitting stays set while the page reloads and refresh()
    // does nothing meanwhile.
    WithdrawState done = state();
    done.awaitingOtp = false;
    done.receiver.clear();
    done.amount.clear();
    done.clearFormId += 1;
    _toast(done, nonEmpty(result.message, QStringLiteral("Successfully")), ToastKind::success);
    // Taken after the toast, to hold its raised counters.
    const WithdrawState shown = state();
    // Uses the same _loads as _load, so the two kinds of load are judged together.
    const quint64 load = _loads.ask();
    try {
        QCoro::Task<Page> loading = loadPage(_repo);
        const Page page = co_await loading;
        if (!alive || isClosed() || !_loads.lands(load)) co_return;
        WithdrawState fresh;
        fresh.kind = WithdrawState::Kind::loaded;
        fresh.balance = page.balance;
        fresh.items = page.items;
        // The toast and form counters carry over, or a later toast could repeat an earlier id. The
        // page index does not.
        fresh.toastId = shown.toastId;
        fresh.toastMessage = shown.toastMessage;
        fresh.toastKind = shown.toastKind;
        fresh.clearFormId = shown.clearFormId;
        emitState(fresh);
    } catch (...) {
        error = std::current_exception();
    }
    // The confirmation has already been announced; a failure here concerns only the reload and is
    // shown as a failed load.
    if (error && alive && !isClosed() && _loads.lands(load)) {
        showFailure(messageOf(error));
    }
}

}  // namespace tovik::settings
