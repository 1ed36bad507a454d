/*
 * Drives the billing page: loads the invoices and runs one invoice action at a time, publishing
 * every step as a new state. Both paths catch the repository's exception, check that the object
 * still exists and is open, and only then touch the state. A load and an action can overlap, so
 * each starts from the state current when it ends, not from the one it began with. A failed load
 * replaces the list, after which a running action ends without a toast.
 */
#include "features/settings/presentation/bloc/billing_history_cubit.h"

#include "core/errors/exceptions.h"

namespace tovik::settings {
namespace {
namespace billing {

QString failureText(std::exception_ptr error, const QString& fallback) {
    const std::optional<QString> message = core::userMessageOf(error);
    // An empty message counts as none, so the page does not show a blank error.
    return message && !message->isEmpty() ? *message : fallback;
}

}  // namespace billing
}  // namespace

BillingHistoryCubit::BillingHistoryCubit(std::shared_ptr<BillingHistoryRepository> repo)
    : PagedWalletCubit(BillingHistoryState{}), _repo(std::move(repo)) {}

QCoro::Task<void> BillingHistoryCubit::started() {
    QCoro::Task<void> loading = _load();
    co_await loading;
}

QCoro::Task<void> BillingHistoryCubit::refresh() {
    if (isClosed() || (state().isLoaded() && state().actionInProgress)) co_return;
    QCoro::Task<void> loading = _load();
    co_await loading;
}

QCoro::Task<void> BillingHistoryCubit::_load() {
    if (isClosed()) co_return;
    showLoadingUnlessLoaded();
    // Taken before the wait, since the object may be gone when the answer comes.
    const auto alive = _lifetime.token();
    std::exception_ptr error;
    QList<BillingInvoice> invoices;
    try {
        QCoro::Task<QList<BillingInvoice>> fetching = _repo->fetchBillingHistory();
        invoices = co_await fetching;
    } catch (...) {
        error = std::current_exception();
    }
    // alive must be tested first: isClosed() already reads the object.
    if (!alive || isClosed()) co_return;
    if (error) {
        showFailure(billing::failureText(error, QStringLiteral("Could not load billing history.")));
        co_return;
    }
    // The action flag and the toast counter carry over, so a running action still ends with its toast.
    BillingHistoryState next = state().isLoaded() ? state() : BillingHistoryState{};
    next.kind = BillingHistoryState::Kind::loaded;
    next.message.clear();
    next.items = invoices;
    // Needs next.items set, as lastPage() counts them. On page 3 with 12 invoices now left,
    // lastPage() is (12 - 1) / 10 = 1, so page 1 shows.
    next.currentPage = state().isLoaded() ? qBound(0, state().currentPage, next.lastPage()) : 0;
    emitState(next);
}

QCoro::Task<void> BillingHistoryCubit::emailRequested(BillingInvoice invoice) {
    QCoro::Task<void> acting = _act(std::move(invoice), true);
    co_await acting;
}

QCoro::Task<void> BillingHistoryCubit::downloadRequested(BillingInvoice invoice) {
    QCoro::Task<void> acting = _act(std::move(invoice), false);
    co_await acting;
}

// The invoice comes by value so that it lives in the coroutine's frame across the wait. Every end
// that still finds a loaded page goes through _toast, which releases the action flag.
QCoro::Task<void> BillingHistoryCubit::_act(BillingInvoice invoice, bool email) {
    if (isClosed() || !state().isLoaded() || state().actionInProgress) co_return;
    BillingHistoryState busy = state();
    // Set before the first wait, so a second request made meanwhile returns at the guard above.
    busy.actionInProgress = true;
    emitState(busy);
    if (!invoice.hasTransactionId()) {
        _toast(email ? QStringLiteral("This transaction is not available to email")
                     : QStringLiteral("This transaction is not available to download"),
               ToastKind::error);
        co_return;
    }
    const auto alive = _lifetime.token();
    std::exception_ptr error;
    QString result;
    try {
        QCoro::Task<QString> running =
            email ? _repo->emailInvoice(invoice.transactionId) : _repo->downloadInvoice(invoice);
        result = co_await running;
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive || isClosed()) co_return;
    if (error) {
        _toast(billing::failureText(error, QStringLiteral("Something went wrong")), ToastKind::error);
        co_return;
    }
    // For an e-mail the result is the text to show, for a download the saved file's path.
    _toast(email ? result : QStringLiteral("File saved to ") + result, ToastKind::success);
}

void BillingHistoryCubit::_toast(const QString& text, ToastKind kind) {
    if (isClosed() || !state().isLoaded()) return;
    BillingHistoryState s = state();
    s.actionInProgress = false;
    // The counter makes two toasts with the same text differ as states.
    s.toastId += 1;
    s.toastMessage = text;
    s.toastKind = kind;
    emitState(s);
}

}  // namespace tovik::settings
