/*
 * Checks how AppMacosFolderScope keeps its stored map of folder path to bookmark in step with the
 * host's answers, without a real macOS host. A scope's calls go through the channel bridge and an
 * in-process messenger to a handler in the fixture, which logs them and answers from two tables.
 * The host's answer, not the path asked for, decides what is written back. Tests set the store and
 * tables before the call that needs them, run it to its end with runSync, then compare the stored
 * map or the call log.
 */
#include "rovivod_ai/src/data/grants/app_macos_folder_scope.h"
#include "rovivod_ai/src/data/grants/method_channel_macos_folder_scope_bridge.h"
#include "rovivod_ai/tests/local_test_support.h"

#include "platform/channels/in_process_messenger.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <QVariantMap>

using namespace tovik::rovivod_ai;
using tovik::Json;
using tovik::test::runSync;

namespace {

// A host stand-in on the other side of the channel that records its calls.
struct FolderScopeTest : ::testing::Test {
    test::StoreFixture fixture;
    tovik::InProcessMessenger messenger;
    QStringList calls;
    QVariantMap restoreAnswers;  // bookmark -> answer
    QVariantMap heldAnswers;     // path -> answer
    bool hostPresent = true;

    FolderScopeTest() {
        messenger.hostSide()->setHandler(
            MethodChannelMacosFolderScopeBridge::kChannelName,
            [this](const tovik::MethodCall& call, tovik::BinaryMessenger::Reply reply) {
                const QVariantMap args = call.arguments.toMap();
                // Logged before the presence check, so calls to an absent host are recorded too. A
                // restore carries a bookmark and no path, hence "restore:bA"; a release shows its
                // path.
                calls.append(call.method + ":" + args.value("path", args.value("bookmark")).toString());
                if (!hostPresent) return reply(tovik::MethodResult::notImplemented());
                // A bookmark missing from the table gives success with an invalid QVariant: the
                // host answered but could not resolve it, as with bD below.
                if (call.method == "restore")
                    return reply(tovik::MethodResult::success(
                        restoreAnswers.value(args.value("bookmark").toString())));
                if (call.method == "bookmark")
                    return reply(
                        tovik::MethodResult::success(heldAnswers.value(args.value("path").toString())));
                if (call.method == "release") return reply(tovik::MethodResult::success());
                reply(tovik::MethodResult::error("bad"));
            });
    }

    std::shared_ptr<AppMacosFolderScope> scope() {
        return std::make_shared<AppMacosFolderScope>(
            fixture.store, std::make_shared<MethodChannelMacosFolderScopeBridge>(messenger.appSide()));
    }
    Json stored() { return *fixture.store->peek(tovik::core::StoreKeys::agentMacosFolderBookmarks()); }
    void store(const Json& map) {
        runSync(fixture.store->set(tovik::core::StoreKeys::agentMacosFolderBookmarks(), map));
    }
    static QVariantMap pick(const QString& path, const QString& bookmark) {
        return {{"path", path}, {"bookmark", bookmark}};
    }
};

}  // namespace

TEST_F(FolderScopeTest, RestoreOncePerLaunchDropsWhatTheHostCannotResolve) {
    // The number under /b and the empty string under /c never reach the host; bD is asked about,
    // gets no folder back and is dropped.
    store({{"/a", "bA"}, {"/b", 5}, {"/c", ""}, {"/d", "bD"}, {"/e", "bE"}});
    restoreAnswers["bA"] = pick("/a", "bA");
    restoreAnswers["bE"] = pick("/e2", "bE2");  // moved: fresh bookmark and path
    auto s = scope();
    runSync(s->restore());
    EXPECT_EQ(stored(), (Json{{"/a", "bA"}, {"/e2", "bE2"}}));
    EXPECT_EQ(calls, (QStringList{"restore:bA", "restore:bD", "restore:bE"}));
    calls.clear();
    runSync(s->restore());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(FolderScopeTest, SameBookmarksLeaveTheMapUnwritten) {
    store({{"/a", "bA"}});
    restoreAnswers["bA"] = pick("/a", "bA");
    runSync(fixture.store->set(tovik::core::StoreKeys::agentMacosFolderBookmarks(), Json{{"/a", "bA"}}));
    runSync(scope()->restore());
    EXPECT_EQ(stored(), (Json{{"/a", "bA"}}));
}

TEST_F(FolderScopeTest, PersistKeepsTheHostsBookmarkOnly) {
    auto s = scope();
    runSync(s->persist("/x/y"));  // the host holds nothing
    EXPECT_EQ(stored(), Json::object());
    // The host answers with the parent of the folder asked for, so the entry is keyed "/x", its
    // path less the trailing slash, not "/x/y".
    heldAnswers["/x/y"] = pick("/x/", "bX");
    runSync(s->persist("/x/y"));
    EXPECT_EQ(stored(), (Json{{"/x", "bX"}}));
}

TEST_F(FolderScopeTest, ForgetReleasesEveryFolderBelowAndThePathItself) {
    store({{"/Users/ann/Documents", "b1"}, {"/Users/ann", "b2"}, {"/Users/bob", "b3"}});
    runSync(scope()->forget("/Users/ann"));
    // "/Users/ann" is released twice: once as a stored entry, once as the path being forgotten.
    EXPECT_EQ(calls,
              (QStringList{"release:/Users/ann/Documents", "release:/Users/ann", "release:/Users/ann"}));
    EXPECT_EQ(stored(), (Json{{"/Users/bob", "b3"}}));
}

TEST_F(FolderScopeTest, AnAbsentHostKnowsNothing) {
    hostPresent = false;
    store({{"/a", "bA"}});
    auto s = scope();
    // With notImplemented as the reply, persist gains no bookmark and restore cannot keep bA, so
    // the map ends empty.
    runSync(s->persist("/a"));
    runSync(s->restore());
    EXPECT_EQ(stored(), Json::object());
    EXPECT_FALSE(NoopMacosFolderScope().isTight());
}
