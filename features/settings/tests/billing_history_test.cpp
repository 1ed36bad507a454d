// Billing: the invoice readers and labels, the e-mail reply's outcome, the repository's requests
// over the loopback stand-in, and the cubit's one-action-at-a-time rule over a fake.
#include "core/network/api_client.h"
#include "features/settings/data/billing_repository_impl.h"
#include "features/settings/presentation/bloc/billing_history_cubit.h"
#include "platform/async/completer.h"
#include "testing/backend/backend.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>

namespace tovik::settings {
namespace {

using backend::BackendResponse;

// Records each call in order with its id, so a test can prove that a request was never made. gate
// holds a download open, and failure makes the e-mail call throw; loading is affected by neither.
class FakeBillingRepo final : public BillingHistoryRepository {
  public:
    QList<BillingInvoice> invoices;
    QStringList calls;
    std::shared_ptr<Completer<Nothing>> gate;
    std::optional<QString> failure;
    QCoro::Task<QList<BillingInvoice>> fetchBillingHistory() override {
        calls << "load";
        co_return QList<BillingInvoice>(invoices);
    }
    QCoro::Task<QString> emailInvoice(QString id) override {
        calls << "email:" + id;
        if (failure) throw WalletFailure(*failure);
        co_return QStringLiteral("Invoice sent");
    }
    QCoro::Task<QString> downloadInvoice(BillingInvoice invoice) override {
        calls << "download:" + invoice.transactionId;
        if (gate) co_await gate->future();
        co_return QStringLiteral("/home/me/Downloads/a.pdf");
    }
};

// Has an id and an address but no date, which matters for the file name checked further down.
BillingInvoice invoice(const QString& transactionId) {
    BillingInvoice i;
    i.transactionId = transactionId;
    i.invoice = "https://billing.example/i.pdf";
    return i;
}

}  // namespace

TEST(BillingReaders, InvoicesLabelsAndTheEmailReply) {
    // The array has four elements, but the bare 1 is not an object and is skipped. The list
    // therefore has three entries, and list[0] is the first object, not the first element.
    const auto list = billingInvoicesFromJson(Json::parse(R"({"response": [1, {"date": "2024-03-05 10:20:30",
        "transaction_id": " Not Available ", "billing_amount": 9.99, "subscribe_id": 1234, "type": " "},
        {"billing_amount": "$9.99", "subscribe_id": "#1234", "transaction_id": "TX1"}, {}]})"),
                                              "TovikGPT");
    ASSERT_EQ(list.size(), 3);
    EXPECT_FALSE(list[0].hasTransactionId());
    EXPECT_TRUE(list[1].hasTransactionId());
    // A number and a text that already has its sign must give the same label, with one "$" and not
    // two. The subscription id follows the same rule with "#", but when missing it gives an empty
    // text, where a missing amount gives "$0.00".
    EXPECT_EQ(list[0].amountLabel(), "$9.99");
    EXPECT_EQ(list[1].amountLabel(), "$9.99");
    EXPECT_EQ(list[2].amountLabel(), "$0.00");
    EXPECT_EQ(list[0].subscribeIdLabel(), "#1234");
    EXPECT_EQ(list[1].subscribeIdLabel(), "#1234");
    EXPECT_EQ(list[2].subscribeIdLabel(), "");
    // A type made only of spaces counts as missing and shows a dash.
    EXPECT_EQ(list[0].typeLabel(), QStringLiteral("\u2014"));
    // The name holds the date as received, colons included; making it fit for a file system is
    // left to the saving step.
    EXPECT_EQ(list[0].downloadFileName(), "Billing invoice 2024-03-05 10:20:30");
    EXPECT_EQ(list[2].productLabel, "TovikGPT");
    // A response of the wrong shape reads as an empty list and does not throw.
    EXPECT_TRUE(billingInvoicesFromJson(Json::parse(R"({"response": {}})"), "").isEmpty());

    // Success takes a status that is the boolean true and a response that is present and not null;
    // the text "true" does not count, while a response of 1 does. The server's message is trimmed
    // and used when there is one, otherwise a fixed sentence stands in for success or failure.
    const struct {
        const char* reply;
        EmailInvoiceOutcome out;
    } replies[] = {
        {R"({"status": true, "response": {}})", {true, "Invoice sent"}},
        {R"({"status": true})", {false, "Something went wrong"}},
        {R"({"status": true, "response": null})", {false, "Something went wrong"}},
        {R"({"status": "true", "response": {}})", {false, "Something went wrong"}},
        {R"({"status": false, "message": " Mail is down "})", {false, "Mail is down"}},
        {R"({"status": true, "response": 1, "message": "Check your inbox"})", {true, "Check your inbox"}}};
    for (const auto& r : replies)
        EXPECT_EQ(emailInvoiceOutcomeFromJson(Json::parse(r.reply)), r.out) << r.reply;
}

// The page (and with it the repository) may close while the list loads: the reply still reads
// into invoices of their own, not into the gone repository (AddressSanitizer saw the read).
TEST(BillingApi, ARepositoryGoneDuringTheLoadLeavesTheReplyWhole) {
    backend::Backend server;
    ASSERT_NE(server.listen(), 0);
    const auto client = test::loopbackClients(server.baseUrl()).api;
    server.enqueue("GET", "/app/get-billing-information",
                   BackendResponse::json({{"response", Json::array({{{"date", "d"}}})}}));
    // No saver is passed, since this test never downloads.
    auto repo = std::make_unique<BillingHistoryRepositoryImpl>(client, nullptr, QStringLiteral("TovikGPT"));
    // A QCoro task starts running when called, so the request is under way before the repository
    // is destroyed. The reply can be handled only once runSync turns the event loop.
    QCoro::Task<QList<BillingInvoice>> loading = repo->fetchBillingHistory();
    repo.reset();
    const auto invoices = test::runSync(std::move(loading));
    ASSERT_EQ(invoices.size(), 1);
    // The label was given to the repository's constructor and is not in the reply, so finding it
    // here shows that the load kept a copy of its own.
    EXPECT_EQ(invoices.first().productLabel, "TovikGPT");
}

TEST(BillingApi, RequestsAndTheirFailures) {
    backend::Backend server;
    ASSERT_NE(server.listen(), 0);
    const auto client = test::loopbackClients(server.baseUrl()).api;
    // Collects the name and address of each call to the saver, which makes it possible to tell a
    // refused download from one that was passed on.
    QStringList saved;
    BillingHistoryRepositoryImpl repo(
        client,
        [&](QString name, QString url) -> QCoro::Task<QString> {
            saved << name + "|" + url;
            co_return QStringLiteral("/downloads/x.pdf");
        },
        "TovikGPT");

    server.enqueue("GET", "/app/get-billing-information",
                   BackendResponse::json({{"response", Json::array({{{"date", "d"}}})}}));
    EXPECT_EQ(test::runSync(repo.fetchBillingHistory()).size(), 1);
    // A bare array is valid JSON but not the expected object, so the load fails with its own
    // message instead of giving an empty list.
    server.enqueue("GET", "/app/get-billing-information", BackendResponse::text("[]"));
    EXPECT_EQ(test::failureOf(repo.fetchBillingHistory()), "Could not load billing history.");

    server.enqueue("GET", "/app/emailInvoice",
                   BackendResponse::json({{"status", true}, {"response", Json::object()}}));
    // The id is sent trimmed, as the recorded query on the next line shows.
    EXPECT_EQ(test::runSync(repo.emailInvoice(" TX9 ")), "Invoice sent");
    EXPECT_EQ(server.requestsTo("/app/emailInvoice").last().query("transaction_id"), "TX9");
    server.enqueue("GET", "/app/emailInvoice", BackendResponse::json({{"status", true}}));
    EXPECT_EQ(test::failureOf(repo.emailInvoice("TX9")), "Something went wrong");

    EXPECT_EQ(test::runSync(repo.downloadInvoice(invoice("TX1"))), "/downloads/x.pdf");
    // The invoice has no date, so the name ends with the space that would have come before it.
    EXPECT_EQ(saved, QStringList{"Billing invoice |https://billing.example/i.pdf"});
    // Only a web address is fetched.
    for (const char* address : {"", "file:///etc/passwd", "ftp://host/x.pdf", "https://",
                                "http://billing.example/i.pdf", "http://10.0.0.1/i.pdf"}) {
        // The cases are an empty address, two other schemes, https without a host, and plain http
        // to a named host and to a numeric one. All fail with the same message.
        BillingInvoice i = invoice("TX1");
        i.invoice = address;
        EXPECT_EQ(test::failureOf(repo.downloadInvoice(i)), "Download failed.") << address;
    }
    // Still the one entry from before the loop: the refused addresses never reached the saver.
    EXPECT_EQ(saved.size(), 1);
}

// Walks one cubit through a refused e-mail, overlapping downloads, a failing e-mail and a close in
// mid-download. The steps build on each other, so their order matters.
TEST(BillingCubit, OneActionAtATimeAndNoStateAfterClose) {
    auto repo = std::make_shared<FakeBillingRepo>();
    // The second id is the "not available" marker in lower case and must count as having no id.
    repo->invoices = {invoice("TX1"), invoice("not available")};
    auto cubit = std::make_shared<BillingHistoryCubit>(repo);
    test::runSync(cubit->started());
    ASSERT_TRUE(cubit->state().isLoaded());

    // No transaction id: the toast, no request.
    test::runSync(cubit->emailRequested(repo->invoices[1]));
    EXPECT_EQ(cubit->state().toastMessage, "This transaction is not available to email");
    EXPECT_EQ(cubit->state().toastKind, ToastKind::error);
    EXPECT_FALSE(cubit->state().actionInProgress);
    EXPECT_EQ(repo->calls, QStringList{"load"});

    // A second press while the first runs is dropped; a refresh then reloads nothing.
    repo->gate = std::make_shared<Completer<Nothing>>();
    // The task is kept and not awaited: it has already run as far as the gate, so the cubit is
    // busy when the next two calls arrive.
    QCoro::Task<void> first = cubit->downloadRequested(repo->invoices[0]);
    test::runSync(cubit->downloadRequested(repo->invoices[0]));
    test::runSync(cubit->refresh());
    EXPECT_EQ(repo->calls, (QStringList{"load", "download:TX1"}));
    // Taken while the download still waits, so the rise by one below belongs to its completion
    // alone.
    const int toasts = cubit->state().toastId;
    repo->gate->complete(Nothing{});
    test::runSync(std::move(first));
    EXPECT_EQ(cubit->state().toastId, toasts + 1);
    EXPECT_EQ(cubit->state().toastMessage, "File saved to /home/me/Downloads/a.pdf");
    EXPECT_EQ(cubit->state().toastKind, ToastKind::success);

    // The fake throws this as a WalletFailure, and its message must reach the toast unchanged.
    repo->failure = "Mail is down";
    test::runSync(cubit->emailRequested(repo->invoices[0]));
    EXPECT_EQ(cubit->state().toastMessage, "Mail is down");
    EXPECT_EQ(cubit->state().toastKind, ToastKind::error);

    // Closed while a download runs: nothing more is emitted.
    repo->gate = std::make_shared<Completer<Nothing>>();
    QCoro::Task<void> pending = cubit->downloadRequested(repo->invoices[0]);
    // Copied while the download is pending, so a later success toast would make the two states
    // differ.
    const auto atClose = cubit->state();
    cubit->close();
    repo->gate->complete(Nothing{});
    // Runs the download to its end, so the comparison comes after the point where a state could
    // have been emitted.
    test::runSync(std::move(pending));
    EXPECT_EQ(cubit->state(), atClose);
}

}  // namespace tovik::settings
