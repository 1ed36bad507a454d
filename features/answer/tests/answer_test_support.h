/*
 * Builds the whole answer stack for each test, from backend to cubit, each layer over the one
 * before. A test queues replies, calls the repository or the cubit, then waits with the helpers at
 * the end and reads the recorded states or requests. The identity and the cubit ask for signedIn
 * at the time of use, so a test may sign in or out midway. Those callbacks point back to the
 * fixture, so nothing built here may outlive it.
 */
#pragma once
// A stand-in backend on loopback, the real API client and answer repository over it, and a
// manual clock, for driving the answer state machine over real sockets.
#include "core/network/api_client.h"
#include "core/security/app_encryption.h"
#include "features/answer/data/answer_remote_data_source.h"
#include "features/answer/data/answer_repository_impl.h"
#include "features/answer/presentation/answer_cubit.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

namespace tovik::answer::testsupport {

using backend::Backend;
using backend::BackendRequest;
using backend::BackendResponse;
using backend::StreamScript;

// Used by identity() to scramble values; a test that decrypts a sent value needs this same key.
inline const QString kQueryKey = QStringLiteral("test-query-key-123");

class FakeDeleteChat final {
  public:
    QList<QString> deleted;
    QCoro::Task<void> call(QString chatId) {
        deleted.append(chatId);
        co_return;
    }
};

struct AnswerFixture : ::testing::Test {
    // Declared first and so destroyed last, after the client objects that talk to it.
    Backend backend;
    std::shared_ptr<core::HttpEngine> engine;
    std::shared_ptr<core::ApiClient> client;
    std::shared_ptr<ManualAnswerClock> clock = std::make_shared<ManualAnswerClock>();
    bool signedIn = false;
    std::shared_ptr<AnswerRepositoryImpl> repo;
    std::shared_ptr<GuestAnswerSession> guest;
    std::shared_ptr<FakeDeleteChat> deleter = std::make_shared<FakeDeleteChat>();
    std::unique_ptr<AnswerCubit> cubit;
    std::unique_ptr<test::StateRecorder<AnswerState>> states;

    void SetUp() override {
        backend::registerDefaultRoutes(backend);
        backend.setTimeScale(0);
        // Listening comes before baseUrl() is read. If it fails, the assertion leaves SetUp with
        // no cubit made, which is why TearDown checks for one.
        ASSERT_NE(backend.listen(), 0);
        core::HttpEngineOptions o;
        o.baseUrl = backend.baseUrl();
        o.defaultHeaders = core::Headers{{"Accept", "application/json"}};
        engine = std::make_shared<core::HttpEngine>(o);
        client = std::make_shared<core::ApiClient>(engine, nullptr);
        repo = std::make_shared<AnswerRepositoryImpl>(std::make_shared<AnswerRemoteDataSourceImpl>(client),
                                                      identity());
        // The callback holds its own reference to the repository, so the session can make ids
        // without going through the fixture.
        guest = std::make_shared<GuestAnswerSession>([r = repo] { return r->newSessionId(); });
        makeCubit();
    }

    void TearDown() override {
        // The recorder goes before the cubit whose stream it listens to. The final settle lets
        // leftover event loop work run while the other members still exist.
        states.reset();
        if (cubit) test::runSync(cubit->close());
        cubit.reset();
        test::settle();
    }

    AnswerIdentity identity() {
        AnswerIdentity id;
        id.uid = [this] { return signedIn ? std::optional<QString>(QStringLiteral("u-1")) : std::nullopt; };
        id.signedIn = [this] { return signedIn; };
        id.accountFlag = [] { return QStringLiteral("acct-7"); };
        id.address = [] { return std::optional<QString>(QStringLiteral("10.0.0.5")); };
        id.scramble = [](const QString& t) { return core::encryptQueryValue(t, kQueryKey); };
        id.siteDomain = QStringLiteral("tovik.example");
        return id;
    }

    // May be called again for a fresh cubit over the same repository, guest session and clock. The
    // old recorder is dropped first, because its cubit is about to be replaced, and recorded
    // states start anew.
    void makeCubit() {
        states.reset();
        AnswerCubitDeps deps;
        deps.streamAnswer = std::make_shared<StreamAnswer>(repo);
        deps.trackAdvertisers = std::make_shared<TrackAnswerAdvertisers>(repo);
        deps.guestSession = guest;
        deps.fetchChat = std::make_shared<FetchAnswerChat>(repo);
        deps.deleteChat = [d = deleter](QString id) { return d->call(std::move(id)); };
        deps.signedIn = [this] { return signedIn; };
        deps.clock = clock;
        cubit = std::make_unique<AnswerCubit>(deps);
        states = std::make_unique<test::StateRecorder<AnswerState>>(cubit->stream());
    }

    static prompt_bar::AnswerPrompt prompt(
        const QString& query, prompt_bar::AnswerPromptTool tool = prompt_bar::AnswerPromptTool::search) {
        prompt_bar::AnswerPrompt p;
        p.query = query;
        p.tool = tool;
        return p;
    }

    // A negative index counts from the end: with three turns, -1 gives the turn at 2. The turn has
    // to exist, as the range is not checked here.
    const AnswerEntry& turn(int index = -1) const {
        const auto& turns = cubit->state().turns;
        return turns[index < 0 ? turns.size() + index : index];
    }
    // A turn that does not exist yet counts as not matching, so this can wait for one to appear.
    // The position is worked out anew on each try because -1 moves as turns are added.
    bool waitForTurn(const std::function<bool(const AnswerEntry&)>& pred, int index = -1) {
        return test::spinUntil([&] {
            const auto& turns = cubit->state().turns;
            const qsizetype i = index < 0 ? turns.size() + index : index;
            return i >= 0 && i < turns.size() && pred(turns[i]);
        });
    }
    // Counts the requests to this path since the backend started, so earlier ones are included in
    // n.
    bool waitForRequests(const QString& path, int n) {
        return test::spinUntil([&] { return backend.requestsTo(path).size() >= n; });
    }
    // The distinct states a turn went through, by one of its fields.
    template <typename F>
    auto historyOf(F field, int turnId = 0) const {
        // The decayed type stores copies, even when the field function returns a reference into a
        // state.
        QList<std::decay_t<decltype(field(std::declval<const AnswerEntry&>()))>> out;
        for (const AnswerState& s : states->values())
            for (const AnswerEntry& e : s.turns)
                if (e.id == turnId && (out.isEmpty() || out.last() != field(e))) out.append(field(e));
        return out;
    }
};

}  // namespace tovik::answer::testsupport
