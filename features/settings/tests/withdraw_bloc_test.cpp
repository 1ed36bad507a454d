// The withdraw state holder over a fake repository: loading and paging, the two payout steps with
// their checks and messages, reloads and refreshes.
#include "features/settings/presentation/bloc/withdraw_bloc.h"
#include "features/settings/tests/withdraw_fake_repo.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace withdraw_bloc_test {

using namespace tovik;
using namespace tovik::settings;

namespace {

// Exercises WithdrawBloc without widgets by calling its methods and reading its state. Each test
// shapes the fake repository through its items, results and failures, then runs the holder's tasks
// to completion with runSync. Where the state in the middle of a step matters, hold() stops the
// repository at a named call and open() lets it go on. Messages are followed through toastId,
// which changes with each new one, and repo->calls shows what reached the repository.
struct WithdrawFixture : ::testing::Test {
    std::shared_ptr<fakes::FakeWithdrawRepo> repo = std::make_shared<fakes::FakeWithdrawRepo>();
    std::shared_ptr<WithdrawBloc> cubit = std::make_shared<WithdrawBloc>(repo);
    void start() { test::runSync(cubit->started()); }
    const WithdrawState& s() { return cubit->state(); }
};

}  // namespace

TEST_F(WithdrawFixture, PagesOfTenAndTheClampOnReload) {
    // An empty history still counts as one page, with nothing on it. 21 entries make pages of 10,
    // 10 and 1.
    const struct {
        int entries, pages, lastPageSize;
    } cases[] = {{0, 1, 0}, {10, 1, 10}, {11, 2, 1}, {21, 3, 1}};
    for (const auto& c : cases) {
        repo->items = fakes::history(c.entries);
        // A new holder for each case starts again at the first page. The last one, with 21
        // entries, is kept for the reload below.
        cubit = std::make_shared<WithdrawBloc>(repo);
        start();
        // Five steps are more than any case has pages, so the index must stop at the last one.
        for (int i = 0; i < 5; ++i) cubit->pageNext();
        EXPECT_EQ(s().pageCount(), c.pages) << c.entries;
        EXPECT_EQ(s().currentPage, c.pages - 1) << c.entries;
        EXPECT_EQ(s().pageItems().size(), c.lastPageSize) << c.entries;
        EXPECT_FALSE(s().canGoNext());
    }
    // On page 3 of 21 entries (index 2), a reload down to 12 entries shows index 1.
    EXPECT_EQ(s().pageItems().first().transactionId, "TX20");
    repo->items = fakes::history(12);
    test::runSync(cubit->refresh());
    // 12 entries fill two pages, so index 2 no longer exists and falls back to the last valid
    // index, 1.
    EXPECT_EQ(s().currentPage, 1);
    cubit->pagePrevious();
    // The second step back starts from index 0 and must stay there.
    cubit->pagePrevious();
    EXPECT_EQ(s().currentPage, 0);
}

TEST_F(WithdrawFixture, ChecksComeBeforeTheServerAndShowAsErrors) {
    start();
    const struct {
        const char* amount;
        const char* receiver;
        // The amount is checked before the receiver, so the row with both empty reports the
        // amount. "10.5" is refused although it is above ten, while "10" passes and lets the
        // receiver's check speak.
        const char* message;
    } cases[] = {{"9", "me@pay.com", "The minimum withdrawal amount is $10"},
                 {"10.5", "me@pay.com", "The minimum withdrawal amount is $10"},
                 {"", "", "The minimum withdrawal amount is $10"},
                 {"10", "me@pay.org", "Please Enter a Valid Email Address"},
                 {"10", "  ", "Please enter a valid paypal id"}};
    int id = s().toastId;
    for (const auto& c : cases) {
        test::runSync(cubit->submitMoney(c.amount, c.receiver));
        // The first three messages are identical, so only the rising id shows that each refusal
        // was announced anew.
        EXPECT_EQ(s().toastId, ++id);
        EXPECT_EQ(s().toastMessage, c.message) << c.amount << " " << c.receiver;
        EXPECT_EQ(s().toastKind, ToastKind::error);  // the kind comes from the path, not the words
    }
    EXPECT_TRUE(repo->calls.filter("request:").isEmpty());
    EXPECT_FALSE(s().awaitingOtp);
}

TEST_F(WithdrawFixture, RequestThenConfirmClearsTheFormOnceAndReloads) {
    start();
    // Holding the request keeps the first step unfinished, so `submitting` can be seen and a
    // second submit tried meanwhile.
    repo->hold("request");
    auto requesting = cubit->submitMoney(" 25 ", " me@pay.com ");
    EXPECT_TRUE(s().submitting);
    test::runSync(cubit->submitMoney("25", "me@pay.com"));  // ignored while the step runs
    repo->open("request");
    test::runSync(std::move(requesting));
    // The single entry proves that the second submit was dropped, and that spaces around the
    // amount and receiver were trimmed.
    EXPECT_EQ(repo->calls.filter("request:"), QStringList{"request:25|me@pay.com"});
    EXPECT_TRUE(s().awaitingOtp);
    EXPECT_EQ(s().toastMessage, "Please Enter OTP received on your registered email");
    EXPECT_EQ(s().toastKind, ToastKind::success);

    test::runSync(cubit->submitOtp(" ", "25", "me@pay.com"));
    EXPECT_EQ(s().toastMessage, "please enter the otp");
    EXPECT_EQ(s().toastKind, ToastKind::error);

    // A refusal whose message is blank gets the general error text instead.
    repo->confirmResult = {false, " "};
    test::runSync(cubit->submitOtp("123456", "25", "me@pay.com"));
    EXPECT_EQ(s().toastMessage, "Something went wrong");
    EXPECT_EQ(s().toastKind, ToastKind::error);
    EXPECT_TRUE(s().awaitingOtp);  // the code can be corrected

    test::runSync(cubit->retryOtp("25", "me@pay.com"));
    // Retrying sends the request step again with the same values, hence two requests in all.
    EXPECT_EQ(repo->calls.filter("request:").size(), 2);

    repo->confirmResult = {true, ""};
    repo->items = fakes::history(4);
    for (int i = 0; i < 2; ++i) cubit->pageNext();
    // The form is cleared by a counter and not a flag, so the test compares with the earlier value
    // to see exactly one clearing.
    const int clear = s().clearFormId;
    test::runSync(cubit->submitOtp(" 654321 ", "25", "me@pay.com"));
    EXPECT_TRUE(repo->calls.contains("confirm:25|654321|me@pay.com"));
    EXPECT_EQ(s().toastMessage, "Successfully");
    EXPECT_EQ(s().toastKind, ToastKind::success);
    EXPECT_EQ(s().clearFormId, clear + 1);
    EXPECT_FALSE(s().awaitingOtp);
    EXPECT_FALSE(s().submitting);
    // These entries were given to the repository after start(), so they arrive through the reload
    // that follows a confirmed payout.
    EXPECT_EQ(s().items.size(), 4);
    EXPECT_EQ(s().currentPage, 0);
}

TEST_F(WithdrawFixture, RefusalsFailuresAndRefreshWhileSubmitting) {
    repo->failures.insert("balance", "No internet connection detected.");
    repo->failures.insert("history", "Could not load history.");
    start();
    EXPECT_EQ(s().kind, WithdrawState::Kind::failure);
    EXPECT_EQ(s().message, "No internet connection detected.");  // the balance's failure wins
    repo->failures.clear();
    // The same holder can be started again after a failure and then loads normally.
    start();
    ASSERT_TRUE(s().isLoaded());

    repo->requestResult = {false, "Amount exceeds your available balance"};
    test::runSync(cubit->submitMoney("500", "me@pay.com"));
    EXPECT_EQ(s().toastKind, ToastKind::error);
    EXPECT_FALSE(s().awaitingOtp);

    repo->requestResult = {true, ""};
    // Taken after the refusal, whose message had its own id, so that an accepted but silent
    // request can be shown to leave it unchanged.
    const int before = s().toastId;
    test::runSync(cubit->submitMoney("20", "me@pay.com"));
    EXPECT_TRUE(s().awaitingOtp);
    EXPECT_EQ(s().toastId, before);  // an accepted step without a message says nothing

    repo->hold("confirm");
    auto confirming = cubit->submitOtp("1", "20", "me@pay.com");
    // Emptied while the confirmation is held, so any call recorded next could only come from
    // refresh().
    repo->calls.clear();
    test::runSync(cubit->refresh());  // completes at once without loading
    EXPECT_TRUE(repo->calls.isEmpty());
    // Set while the call is still waiting: the fake fails it once it is let go.
    repo->failures.insert("confirm", "Session expired or unauthorized. Please log in again.");
    repo->open("confirm");
    test::runSync(std::move(confirming));
    // A failed confirmation must also end the submitting state, or later submits would be ignored.
    EXPECT_FALSE(s().submitting);
    EXPECT_EQ(s().toastMessage, "Session expired or unauthorized. Please log in again.");
}

}  // namespace withdraw_bloc_test
