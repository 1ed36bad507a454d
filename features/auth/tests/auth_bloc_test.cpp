// AuthBloc's whole state sequences: one submission at a time, failures as messages, a cancelled
// sign-in back to idle, and the resend rule of the password reset.
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "core/errors/exceptions.h"
#include "core/network/deferred.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

#include <deque>

namespace tovik::auth {
namespace auth_bloc_test {

// Each call takes the next scripted outcome, or waits on a gate the test opens.
class ScriptedRepository final : public AuthRepository {
  public:
    std::deque<std::function<void()>> outcomes;  // throw to fail; return to succeed
    // Holds a step open until the test resolves it. Once resolved it is not reset, so each test
    // that needs a running request opens it a single time.
    core::Deferred<bool> gate;
    bool gated = false;
    // Counts requests as they start, before any wait on the gate, so a test can read the number
    // while a request still hangs.
    int calls = 0;

    // The shared body behind the sign-in, sign-up and reset calls. An outcome leaves the queue
    // before it runs, so one that throws is used up too and the next call gets the next entry. The
    // exception travels through `co_await step()` to the use case that called. With an empty queue
    // the step succeeds.
    QCoro::Task<void> step() {
        ++calls;
        if (gated) co_await gate;
        if (!outcomes.empty()) {
            auto next = outcomes.front();
            outcomes.pop_front();
            next();
        }
    }
    QCoro::Task<AuthSession> session() {
        co_await step();
        co_return AuthSession{QStringLiteral("7")};
    }
    QCoro::Task<AuthSession> signIn(QString, QString) override { return session(); }
    QCoro::Task<AuthSession> signUp(QString, QString) override { return session(); }
    QCoro::Task<PasswordResetResult> requestPasswordReset(QString email) override {
        co_await step();
        co_return PasswordResetResult{QStringLiteral("sent to ") + email};
    }
    QCoro::Task<AuthSession> signInWithGoogle() override { return session(); }
    QCoro::Task<AuthSession> signInWithMicrosoft() override { return session(); }
    QCoro::Task<AuthSession> signInWithApple() override { return session(); }
    // These three bypass `step()`: they neither count as calls nor consume an outcome.
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<std::optional<QString>> getPublicIpAddress() override { co_return std::nullopt; }
    QCoro::Task<void> updateUserInfo() override { co_return; }
};

struct AuthBlocTest : ::testing::Test {
    std::shared_ptr<ScriptedRepository> repo = std::make_shared<ScriptedRepository>();
    std::unique_ptr<AuthBloc> bloc;
    std::vector<AuthState> states;
    StreamSubscription sub;

    // The recorder holds what the stream delivers after `listen`. The expected sequences therefore
    // begin with `AuthSubmitting`, with no entry for the idle state the bloc starts in.
    void SetUp() override {
        bloc = std::make_unique<AuthBloc>(AuthUseCases{
            std::make_shared<SignInWithEmail>(repo), std::make_shared<SignUpWithEmail>(repo),
            std::make_shared<RequestPasswordReset>(repo), std::make_shared<SignInWithGoogle>(repo),
            std::make_shared<SignInWithMicrosoft>(repo), std::make_shared<SignInWithApple>(repo)});
        sub = bloc->stream().listen([this](const AuthState& s) { states.push_back(s); });
    }
    // The subscription ends before the bloc closes, so nothing is written to `states` during the
    // close. A test may have closed the bloc already, so `close()` has to accept a second call.
    void TearDown() override {
        sub.cancel();
        tovik::test::runSync(bloc->close());
    }
};

TEST_F(AuthBlocTest, TwoSignInsBackToBackRunOneRequest) {
    repo->gated = true;  // the request is under way, as on the network
    bloc->add(AuthSignInSubmitted{"a@b.c", "pw"});
    bloc->add(AuthSignInSubmitted{"a@b.c", "pw"});
    // Both events are delivered while the gate still holds the first request. Without that, the
    // first sign-in could finish before the second event is looked at, and two requests would be
    // correct.
    tovik::test::settle();
    repo->gate.resolve(true);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return states.size() == 2; }));
    // Gives a second request, had it been accepted, time to add states before the whole list is
    // compared.
    tovik::test::settle();
    EXPECT_EQ(repo->calls, 1);
    EXPECT_EQ(states, (std::vector<AuthState>{AuthSubmitting{}, AuthSuccess{AuthSession{"7"}}}));
}

TEST_F(AuthBlocTest, FailuresBecomeMessagesAndACancelIsSilent) {
    repo->outcomes = {[] { throw core::ServerFailure("Login failed"); },
                      [] { throw core::RequestCancelledFailure("Request was cancelled"); },
                      [] { throw std::runtime_error("boom"); }};
    // Each round adds two states, `AuthSubmitting` and the result. Waiting for both keeps the next
    // submission from being dropped as one made during a running request.
    for (int i = 0; i < 3; ++i) {
        const size_t before = states.size();
        bloc->add(AuthGoogleSubmitted{});
        ASSERT_TRUE(tovik::test::spinUntil([&] { return states.size() == before + 2; }));
    }
    EXPECT_EQ(states, (std::vector<AuthState>{AuthSubmitting{}, AuthFailure{"Login failed"}, AuthSubmitting{},
                                              AuthInitial{}, AuthSubmitting{},
                                              AuthFailure{"Something went wrong. Please try again."}}));
}

TEST_F(AuthBlocTest, ResetThenResendsKeepTheConfirmationView) {
    bloc->add(AuthForgotPasswordSubmitted{"a@b.c"});
    ASSERT_TRUE(tovik::test::spinUntil([&] { return states.size() == 2; }));
    const AuthPasswordResetSent sent{"a@b.c", "sent to a@b.c", false, std::nullopt};
    // Scripted after the first reset, which needed the empty queue to succeed. The three resends
    // then meet a network failure, a success and a cancel, in this order.
    repo->outcomes = {[] { throw core::NetworkFailure("offline"); }, [] {},
                      [] { throw core::RequestCancelledFailure("c"); }};
    bloc->add(AuthForgotPasswordSubmitted{"a@b.c"});
    ASSERT_TRUE(tovik::test::spinUntil([&] { return states.size() == 4; }));
    bloc->add(AuthForgotPasswordSubmitted{"a@b.c"});
    ASSERT_TRUE(tovik::test::spinUntil([&] { return states.size() == 6; }));
    // A resend that is cancelled restores the state before it, error included.
    bloc->add(AuthForgotPasswordSubmitted{"a@b.c"});
    ASSERT_TRUE(tovik::test::spinUntil([&] { return states.size() == 8; }));
    // The failed resend keeps the confirmation and adds "offline" to it. The next one starts from
    // that state, and its success leads back to plain `sent`, without the error.
    const auto withError = sent.copyWith(false, false, QStringLiteral("offline"));
    EXPECT_EQ(states, (std::vector<AuthState>{AuthSubmitting{}, sent, sent.copyWith(true, true), withError,
                                              withError.copyWith(true, true), sent, sent.copyWith(true, true),
                                              sent}));

    // A reset posted while a resend runs is dropped.
    repo->gated = true;
    bloc->add(AuthForgotPasswordSubmitted{"a@b.c"});
    bloc->add(AuthForgotPasswordSubmitted{"a@b.c"});
    tovik::test::settle();
    // Read while the gate still holds the resend, with both events delivered. The eight states so
    // far and the two of a single resend make the ten awaited below.
    const int calls = repo->calls;
    repo->gate.resolve(true);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return states.size() == 10; }));
    EXPECT_EQ(repo->calls, calls);
}

TEST_F(AuthBlocTest, ClosingDuringASignInEmitsNothingMore) {
    repo->gated = true;
    bloc->add(AuthSignInSubmitted{"a@b.c", "pw"});
    // Seeing `AuthSubmitting` proves that the sign-in has begun before the bloc is closed.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return states.size() == 1; }));
    // The gate is still shut here, so `close()` must return without waiting for the running
    // request; otherwise this line would not come back. The request then completes against a
    // closed bloc, and its `AuthSuccess` must not appear.
    tovik::test::runSync(bloc->close());
    repo->gate.resolve(true);
    tovik::test::settle();
    EXPECT_EQ(states, (std::vector<AuthState>{AuthSubmitting{}}));
}

}  // namespace auth_bloc_test
}  // namespace tovik::auth
