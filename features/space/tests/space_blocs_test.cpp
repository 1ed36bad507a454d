// Both state holders over a scripted repository, compared as whole sequences of states.
#include "core/errors/exceptions.h"
#include "core/network/deferred.h"
#include "features/space/presentation/blocs/space_bloc.h"
#include "features/space/presentation/blocs/space_detail_bloc.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

#include <deque>

namespace tovik::space {
namespace {

// The public id differs from the id ("1" and "1-pub"), so a recorded call shows which of the two
// the state holder passed on.
SpaceEntity space(const QString& id, bool isPublic = false) {
    SpaceEntity s;
    s.id = id;
    s.title = QStringLiteral("Space ") + id;
    s.spaceId = id + QStringLiteral("-pub");
    s.isPublic = isPublic;
    return s;
}

// The id is always "7", and the threads get the chat ids "0", "1" and so on.
SpaceDetailEntity detail(const QString& title, int threads = 0) {
    SpaceDetailEntity d;
    d.id = QStringLiteral("7");
    d.title = title;
    for (int i = 0; i < threads; ++i) d.threads.append(SpaceThreadEntity{.chatId = QString::number(i)});
    return d;
}

// Every call records its name and takes the next scripted outcome of its kind.
class ScriptedRepository final : public SpaceRepository {
  public:
    // Outcomes are functions rather than values, so a scripted one may throw as well as return. An
    // empty queue acts as a lost connection.
    std::deque<std::function<QList<SpaceEntity>()>> lists;
    std::deque<std::function<SpaceDetailEntity()>> details;
    // Runs in every operation that changes something, before its result is made. Replacing it with
    // a function that throws makes all of them fail at once.
    std::function<void()> action = [] {};
    // Empty by default, in which case the state holder words the notification itself.
    std::optional<QString> shareMessage;
    std::vector<core::Deferred<bool>> gates;  // the n-th detail waits on gates[n] when present
    QStringList calls;
    int detailCalls = 0;

    QCoro::Task<QList<SpaceEntity>> getSpaces() override {
        calls << "getSpaces";
        // Since this is a coroutine, the exception is kept in the task and reaches the caller when
        // it awaits, as a real network failure would.
        if (lists.empty()) throw core::NetworkException(QStringLiteral("offline"));
        auto next = lists.front();
        lists.pop_front();
        co_return next();
    }
    QCoro::Task<SpaceEntity> createSpace(QString title, std::optional<QString>,
                                         std::optional<QString>) override {
        calls << "create";
        action();
        SpaceEntity s = space(QStringLiteral("new"));
        s.title = title;
        co_return s;
    }
    QCoro::Task<SpaceEntity> updateSpace(QString id, QString title, std::optional<QString>,
                                         std::optional<QString>) override {
        calls << "update:" + id;
        action();
        SpaceEntity s = space(id);
        s.title = title;
        co_return s;
    }
    QCoro::Task<void> deleteSpace(QString id) override {
        calls << "delete:" + id;
        action();
        co_return;
    }
    QCoro::Task<std::optional<QString>> shareSpace(QString email, QString spaceId) override {
        calls << "share:" + email + ":" + spaceId;
        action();
        co_return shareMessage;
    }
    QCoro::Task<SpaceDetailEntity> getSpaceDetail(QString spaceId) override {
        calls << "detail:" + spaceId;
        // Numbers the call from 0. The number is taken before anything can throw, so failed calls
        // count too.
        const int n = detailCalls++;
        if (details.empty()) throw core::NetworkException(QStringLiteral("offline"));
        // The outcome is taken before the wait. A call that is held back therefore keeps its own
        // outcome, even if a later call finishes first.
        auto next = details.front();
        details.pop_front();
        // Calls beyond the end of `gates` do not wait, so with one gate only the first detail is
        // held back.
        if (n < int(gates.size())) co_await gates[n];
        co_return next();
    }
    QCoro::Task<void> respondToInvitation(bool accept, QString shareId, QString master) override {
        // The flag is written as a number, and the two texts are filled in together: accepting
        // with no share id in space 7 gives "respond:1::7".
        calls << QStringLiteral("respond:%1:%2:%3").arg(accept).arg(shareId, master);
        action();
        co_return;
    }
    QCoro::Task<void> makeThreadPrivate(QString chatId, QString spaceId) override {
        calls << "private:" + chatId + ":" + spaceId;
        action();
        co_return;
    }
    QCoro::Task<void> shareThreadWithSpace(QString chatId, QString spaceId) override {
        calls << "shareThread:" + chatId + ":" + spaceId;
        action();
        co_return;
    }
    QCoro::Task<void> removeThreadFromSpace(QString chatId, QString spaceId) override {
        calls << "remove:" + chatId + ":" + spaceId;
        action();
        co_return;
    }
};

// All use cases of a test share this one repository, so `calls` shows their order across the whole
// state holder.
struct Fixture : ::testing::Test {
    std::shared_ptr<ScriptedRepository> repo = std::make_shared<ScriptedRepository>();
    template <class T>
    std::shared_ptr<T> uc() {
        return std::make_shared<T>(repo);
    }
};

struct SpaceBlocTest : Fixture {
    SpaceBloc bloc{SpaceBlocUseCases{uc<CreateSpaceUseCase>(), uc<DeleteSpaceUseCase>(),
                                     uc<GetSpacesUseCase>(), uc<ShareSpaceUseCase>(),
                                     uc<UpdateSpaceUseCase>()}};
    // Declared after the state holder it listens to, so it is built later and destroyed earlier.
    test::StateRecorder<SpaceState> states{bloc};

    // Builds an expected state; whatever is not set here must equal the defaults of SpaceLoaded,
    // since whole states are compared.
    SpaceLoaded loaded(QList<SpaceEntity> list, std::optional<QString> message = {},
                       bool submitting = false) {
        SpaceLoaded l;
        l.spaces = std::move(list);
        l.notificationMessage = std::move(message);
        l.isSubmitting = submitting;
        return l;
    }
};

TEST_F(SpaceBlocTest, FirstSpaceFromEmptyAndDeletingTheLast) {
    repo->lists.push_back([] { return QList<SpaceEntity>{}; });
    bloc.add(LoadSpacesEvent{});
    // Waiting for the loading and the empty state keeps the next event from running before the
    // load is done.
    ASSERT_TRUE(states.waitForCount(2));
    bloc.add(CreateSpaceEvent{QStringLiteral("Trip"), {}, {}});
    ASSERT_TRUE(states.waitForCount(3));
    SpaceEntity made = space("new");
    made.title = QStringLiteral("Trip");
    bloc.add(DeleteSpaceEvent{QStringLiteral("new")});
    ASSERT_TRUE(states.waitForCount(5));
    // Creating from the empty state shows no busy step, while deleting first emits a busy state
    // without the old notification. Removing the last space ends in SpaceEmpty, not in a loaded
    // state with an empty list.
    EXPECT_EQ(states.values(), (QList<SpaceState>{SpaceLoading{}, SpaceEmpty{},
                                                  loaded({made}, "Space \"Trip\" created successfully"),
                                                  loaded({made}, {}, true), SpaceEmpty{}}));
}

TEST_F(SpaceBlocTest, SharingMarksPublicWithoutReloadAndFailuresKeepTheList) {
    repo->lists.push_back([] { return QList<SpaceEntity>{space("1"), space("2", true)}; });
    bloc.add(LoadSpacesEvent{});
    ASSERT_TRUE(states.waitForCount(2));
    bloc.add(ShareSpaceEvent{QStringLiteral("1-pub"), QStringLiteral("a@b.co")});
    // Two more states than before: busy, then the result.
    ASSERT_TRUE(states.waitForCount(4));
    SpaceEntity shared = space("1", true);
    // The state holder sets this status and the public flag itself. The single "getSpaces" among
    // the calls below proves that nothing was reloaded.
    shared.shareUserStatus = QStringLiteral("approved");
    const auto& last = std::get<SpaceLoaded>(states.values().last());
    EXPECT_EQ(last, SpaceLoaded(loaded({shared, space("2", true)}, "Invite sent to a@b.co")));
    EXPECT_EQ(last.sharedCount(), 2);
    EXPECT_EQ(repo->calls, (QStringList{"getSpaces", "share:a@b.co:1-pub"}));

    // From here on each changing call throws, while the loaded list has to survive.
    repo->action = [] { throw core::ServerException(QStringLiteral("Nope"), 500); };
    bloc.add(ShareSpaceEvent{QStringLiteral("2-pub"), QStringLiteral("c@d.co")});
    bloc.add(DeleteSpaceEvent{QStringLiteral("2")});
    // Two events are under way, so the wait is for the text of the second failure rather than for
    // a number of states.
    ASSERT_TRUE(states.waitFor([](const SpaceState& s) {
        const auto* l = std::get_if<SpaceLoaded>(&s);
        return l && l->notificationMessage && l->notificationMessage->startsWith(u"Failed to delete");
    }));
    QStringList messages;
    for (const SpaceState& s : states.values())
        if (const auto* l = std::get_if<SpaceLoaded>(&s); l && l->notificationMessage)
            messages << *l->notificationMessage;
    // Sharing shows only the exception's message, deletion the exception's full description with
    // its status code.
    EXPECT_EQ(messages,
              (QStringList{"Invite sent to a@b.co", "Failed to share space: Nope",
                           "Failed to delete space: ServerException(statusCode: 500, message: Nope)"}));
}

TEST_F(SpaceBlocTest, SearchAndFilterOnlyAfterALoad) {
    bloc.add(SearchSpacesEvent{QStringLiteral("x")});  // before a load: nothing
    // The first list has one space and the second two, so the total checked at the end tells
    // whether the refreshed list is the one that stayed.
    repo->lists.push_back([] { return QList<SpaceEntity>{space("old")}; });
    repo->lists.push_back([] { return QList<SpaceEntity>{space("a"), space("b", true)}; });
    bloc.add(LoadSpacesEvent{});
    bloc.add(RefreshSpacesEvent{});
    ASSERT_TRUE(states.waitFor([](const SpaceState& s) { return std::holds_alternative<SpaceLoaded>(s); }));
    // Blanks and capitals must not matter: the query has to match the title "Space b".
    bloc.add(SearchSpacesEvent{QStringLiteral(" SPACE B ")});
    bloc.add(FilterSpacesEvent{SpaceFilter::shared});
    ASSERT_TRUE(states.waitFor(
        [](const SpaceState& s) { return std::get<SpaceLoaded>(s).activeFilter == SpaceFilter::shared; }));
    // Search and filter narrow only filteredSpaces(). The counts still cover the whole list, here
    // two spaces of which one is private.
    const auto& l = std::get<SpaceLoaded>(states.values().last());
    EXPECT_EQ(l.filteredSpaces(), QList<SpaceEntity>{space("b", true)});
    EXPECT_EQ(l.totalCount(), 2);
    EXPECT_EQ(l.privateCount(), 1);
    // An error with this text is treated as a reply without spaces.
    EXPECT_TRUE(SpaceError{QStringLiteral("Failed to fetch spaces")}.isEmptySpacesResponse());
}

struct DetailBlocTest : Fixture {
    SpaceDetailBloc bloc{SpaceDetailUseCases{uc<DeleteSpaceUseCase>(), uc<GetSpaceDetailUseCase>(),
                                             uc<MakeThreadPrivateUseCase>(), uc<RemoveThreadUseCase>(),
                                             uc<RespondToInvitationUseCase>(), uc<ShareSpaceUseCase>(),
                                             uc<ShareThreadUseCase>(), uc<UpdateSpaceUseCase>()}};
    test::StateRecorder<SpaceDetailState> states{bloc};

    SpaceDetailLoaded loaded(SpaceDetailEntity d, int tab = 0, std::optional<QString> message = {},
                             bool busy = false) {
        SpaceDetailLoaded l;
        l.space = std::move(d);
        l.activeTabIndex = tab;
        l.notificationMessage = std::move(message);
        l.isActionInProgress = busy;
        return l;
    }
};

TEST_F(DetailBlocTest, ActionsReloadAndKeepTheTab) {
    // The two details differ in title and number of threads, so a reload can be told from the
    // detail kept meanwhile.
    repo->details.push_back([] { return detail("A", 2); });
    repo->details.push_back([] { return detail("B", 1); });
    bloc.add(LoadSpaceDetailEvent{QStringLiteral("7")});
    ASSERT_TRUE(states.waitForCount(2));
    bloc.add(SwitchDetailTabEvent{1});
    bloc.add(MakeThreadPrivateEvent{QStringLiteral("0")});
    // Five states: loading, loaded, the switched tab, busy and reloaded. The busy state still
    // shows the old detail, and the notification arrives only together with the new one.
    ASSERT_TRUE(states.waitForCount(5));
    EXPECT_EQ(states.values(),
              (QList<SpaceDetailState>{SpaceDetailLoading{}, loaded(detail("A", 2)),
                                       loaded(detail("A", 2), 1), loaded(detail("A", 2), 1, {}, true),
                                       loaded(detail("B", 1), 1, "Thread made private")}));
    EXPECT_EQ(repo->calls, (QStringList{"detail:7", "private:0:7", "detail:7"}));
}

TEST_F(DetailBlocTest, DeletionWithoutFetchInvitationAndShareTexts) {
    SpaceDetailEntity d = detail("A");
    // Sharing needs the public id, which detail() leaves unset.
    d.spaceId = QStringLiteral("A-1");
    // One detail serves the load and one the reload after the invitation; every later fetch fails.
    repo->details.push_back([d] { return d; });
    repo->details.push_back([d] { return d; });
    bloc.add(LoadSpaceDetailEvent{QStringLiteral("7")});
    ASSERT_TRUE(states.waitForCount(2));
    bloc.add(RespondToInvitationEvent{true});
    // Each action adds two states, busy and result, hence the counts 4, 6 and 8.
    ASSERT_TRUE(states.waitForCount(4));
    bloc.add(ShareSpaceDetailEvent{QStringLiteral("  a@b.co ")});
    ASSERT_TRUE(states.waitForCount(6));
    // No third detail is scripted: the invitation went out, the older detail stays, marked stale.
    SpaceDetailLoaded staleShare = loaded(d, 0, "Invite sent to a@b.co");
    staleShare.isStale = true;
    EXPECT_EQ(states.values()[5], SpaceDetailState(staleShare));
    bloc.add(DeleteSpaceDetailEvent{});
    ASSERT_TRUE(states.waitForCount(8));
    // Deletion fetches nothing, so the stale mark left by the failed reload is still set. The
    // third "detail:7" in the calls is that failed reload, and none follows "delete:7".
    SpaceDetailLoaded deleted = loaded(d, 0, "Space deleted successfully");
    deleted.isDeleted = true;
    deleted.isStale = true;
    EXPECT_EQ(states.values()[7], SpaceDetailState(deleted));
    EXPECT_EQ(repo->calls, (QStringList{"detail:7", "respond:1::7", "detail:7", "share:a@b.co:A-1",
                                        "detail:7", "delete:7"}));
}

TEST_F(DetailBlocTest, ANewerLoadWinsOverAnOlderOneThatFinishesLater) {
    // Holds back only the first fetch; the refresh is call number 1 and passes straight through.
    repo->gates.resize(1);
    repo->details.push_back([] { return detail("old"); });
    repo->details.push_back([] { return detail("new"); });
    bloc.add(LoadSpaceDetailEvent{QStringLiteral("7")});
    bloc.add(RefreshSpaceDetailEvent{QStringLiteral("7")});
    // The loading state and the refreshed detail, while the older fetch is still waiting.
    ASSERT_TRUE(states.waitForCount(2));
    repo->gates[0].resolve(true);
    // The condition is never met, so this simply runs the event loop for 50 ms and gives the older
    // result time to do harm. Without it the check below could pass before that result arrives.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(states.values(), (QList<SpaceDetailState>{SpaceDetailLoading{}, loaded(detail("new"))}));
}

}  // namespace
}  // namespace tovik::space
