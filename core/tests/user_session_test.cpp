/*
 * Runs whole user sessions through UserProvider over real stores in a temporary folder: sign-in,
 * restart, sign-out, damaged records and a keychain that fails. UserProvider, LocalStore and the
 * locator are process-wide, so the fixture resets them between tests and also to imitate a
 * restart. Stored writes and stream events finish in the event loop, which is why steps are
 * followed by settle() before recorded events or files are checked. Separate tests cover how a
 * user is read from JSON and how names and initials are derived.
 */
#include "core/network/cache/api_cache_manager.h"
#include "core/storage/app_store.h"
#include "core/storage/bootstrap_storage.h"
#include "core/storage/local_store.h"
#include "core/tests/core_test_support.h"
#include "core/user/user_provider.h"
#include "platform/locator/service_locator.h"

#include <QDirIterator>

using namespace tovik;
using namespace tovik::core;
using tovik::core::testsupport::run;

namespace {

// The folder and keychain live as long as the fixture, while stop() and start() replace what is in
// memory; whatever is found after a restart must have come from those two. The lists record stream
// events in order of arrival.
struct SessionFixture : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    QList<std::optional<UserEntity>> users;
    QList<bool> states;
    StreamSubscription userSub, stateSub;

    void SetUp() override {
        start();
        // Set once per test. The restart in the sign-in test does not set it again, so it relies
        // on the encryption outlasting resetForTests().
        UserProvider::setEncryption(std::make_shared<AppEncryption>(
            EncryptionKeys{QByteArray(16, 'k'), QByteArray(16, 'v'), QStringLiteral("query-key-123")}));
        // Listening starts before any test step, so the lists hold every event the steps cause.
        userSub = UserProvider::userStream().listen([this](std::optional<UserEntity> u) { users << u; });
        stateSub = UserProvider::authStateStream().listen([this](bool s) { states << s; });
    }
    void TearDown() override {
        // The listeners capture this fixture, so they are cancelled before the reset and before
        // the fixture is destroyed.
        userSub.cancel();
        stateSub.cancel();
        stop();
    }
    // A start of the stores over the same folder and keychain, as after a restart.
    void start() { run(bootstrapStorage({dir.path(), keychain})); }
    // Drops the in-memory state but not the listeners: after a stop and start the sign-in test
    // still receives a second state event.
    void stop() {
        tovik::locator().reset();
        LocalStore::resetForTests();
        UserProvider::resetForTests();
    }
    void settle() {  // lets started writes and stream deliveries finish
        // Handling one event may queue another, so a single pass might not be enough.
        // processEvents() returns when nothing is pending, so the rounds cost little.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    // Joins the raw bytes of the files in the folder and its subfolders, so one search covers
    // database and side files alike. A file that cannot be opened is left out.
    QByteArray allFiles() {
        QByteArray all;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) all += f.readAll();
        }
        return all;
    }
    static UserEntity red() {
        return UserEntity::fromJson(Json{{"uid", "u1"},
                                         {"user_id", 42},
                                         {"name", "Red Blue"},
                                         {"email", "red@example.org"},
                                         {"logged_in", true}});
    }
};

}  // namespace

TEST_F(SessionFixture, SignInIsAnnouncedPersistedWithoutClearTextAndRestored) {
    UserProvider::onLogin("refresh-SECRET", red(), "access-SECRET");
    settle();
    EXPECT_TRUE(UserProvider::isLoggedIn());
    // An assertion that stops the test, because the next line would index an empty list if no user
    // had been announced.
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0], red());
    EXPECT_EQ(states, QList<bool>{true});
    EXPECT_TRUE(UserProvider::isPersisted());
    const QByteArray files = allFiles();
    EXPECT_FALSE(files.contains("access-SECRET"));
    EXPECT_FALSE(files.contains("refresh-SECRET"));
    EXPECT_FALSE(files.contains("red@example.org"));
    // The keychain holds the record encrypted, not as JSON.
    EXPECT_FALSE(keychain->items.value("user_data").contains("red@example.org"));

    // From here the session can only come from the folder and keychain. Loading it announces a
    // signed-in state again, hence the second true at the end.
    stop();
    start();
    UserProvider::loadUser();
    settle();
    EXPECT_TRUE(UserProvider::isLoggedIn());
    EXPECT_EQ(UserProvider::currentUser(), red());
    EXPECT_EQ(UserProvider::authToken(), QString("access-SECRET"));
    EXPECT_EQ(UserProvider::refreshToken(), QString("refresh-SECRET"));
    EXPECT_EQ(states, (QList<bool>{true, true}));
}

TEST_F(SessionFixture, SignOutClearsTheStoreAndTheCacheAndAnnounces) {
    UserProvider::onLogin("r", red(), "a");
    auto cache = tovik::locator().get<IApiCacheManager>();
    // Valid for an hour, so its absence after sign-out is due to the clearing and not to expiry.
    run(cache->set("history", Json{{"x", 1}}, std::chrono::hours(1)));
    bool hookRan = false;
    UserProvider::onSignOutVendor = [&]() -> QCoro::Task<void> {
        hookRan = true;
        co_return;
    };
    // Waits for the whole sign-out, including the vendor hook, before the stores are looked at.
    run(UserProvider::onLogout());
    settle();
    EXPECT_FALSE(UserProvider::isLoggedIn());
    EXPECT_EQ(UserProvider::displayName(), std::nullopt);
    EXPECT_TRUE(hookRan);
    EXPECT_TRUE(keychain->items.isEmpty());
    EXPECT_EQ(run(cache->get("history")), std::nullopt);
    EXPECT_EQ(users.last(), std::nullopt);
    EXPECT_EQ(states, (QList<bool>{true, false}));
}

// The end of a session is told once per signed-in session that ends: not for a guest's start, a
// sign-in or a sign-out of nobody, and again for a second session that ends.
TEST_F(SessionFixture, TheEndOfASessionIsToldOncePerSignedInSession) {
    int ends = 0;
    StreamSubscription endSub = UserProvider::sessionEndStream().listen([&](std::monostate) { ++ends; });
    // Returns the running total, not the number added by the step; the expected values therefore
    // go 0, 1, 1, 2, 3.
    const auto endsAfter = [&](const std::function<void()>& step) {
        step();
        settle();
        return ends;
    };
    EXPECT_EQ(endsAfter([] { UserProvider::loadUser(); }), 0) << "a guest's start";
    EXPECT_EQ(endsAfter([] { run(UserProvider::onLogout()); }), 0) << "a sign-out while nobody is signed in";
    EXPECT_EQ(endsAfter([] { UserProvider::onLogin("r", red(), "a"); }), 0) << "a sign-in";
    EXPECT_EQ(endsAfter([] { UserProvider::onLogin("r2", red(), "a2"); }), 0) << "a second sign-in over it";
    EXPECT_EQ(endsAfter([] { run(UserProvider::onLogout()); }), 1) << "the sign-out";
    EXPECT_EQ(endsAfter([] { run(UserProvider::onLogout()); }), 1) << "signing out again";
    // Signs in and out with no settle() between them, so the end must be counted even when the
    // events of the sign-in have not been delivered yet.
    EXPECT_EQ(endsAfter([] {
                  UserProvider::onLogin("r", red(), "a");
                  run(UserProvider::onLogout());
              }),
              2)
        << "the next session's sign-out";
    // A stored session restored at start and then found gone ends too.
    UserProvider::onLogin("r", red(), "a");
    // Lets the sign-in's write finish first, so that erase() removes a record that is already
    // stored.
    settle();
    EXPECT_EQ(endsAfter([] {
                  LocalStore::user().erase();
                  UserProvider::loadUser();
              }),
              3);
    // The listener refers to the local counter, and TearDown() cancels only the fixture's own two
    // subscriptions.
    endSub.cancel();
}

TEST_F(SessionFixture, StoredRecordsThatArePlainOrBroken) {
    auto store = tovik::locator().get<AppStore>();
    // Writes past UserProvider, so the record is plain JSON without encryption; it must still load
    // as a signed-in user.
    run(store->set(StoreKeys::userData(), QString(R"({"uid":"p","email":"plain@x.org"})")));
    UserProvider::loadUser();
    EXPECT_TRUE(UserProvider::isLoggedIn());
    EXPECT_EQ(UserProvider::currentUser()->email(), "plain@x.org");

    // One text is not JSON at all, the other is valid JSON but an array instead of an object. Both
    // must leave the user signed out without an exception.
    for (const QString& bad : {QString("not json"), QString("[1,2]")}) {
        stop();
        start();
        run(tovik::locator().get<AppStore>()->set(StoreKeys::userData(), bad));
        // Reset after the direct write, so that nothing LocalStore may have kept from the start
        // above stands in for the bad record.
        LocalStore::resetForTests();
        UserProvider::loadUser();
        EXPECT_FALSE(UserProvider::isLoggedIn()) << bad.toStdString();
    }
}

TEST_F(SessionFixture, WithoutAKeychainTheSessionIsNotPersistedAndSaysSo) {
    keychain->failing = true;
    UserProvider::onLogin("refresh-SECRET", red(), "access-SECRET");
    settle();
    EXPECT_TRUE(UserProvider::isLoggedIn());  // for this run
    EXPECT_FALSE(UserProvider::isPersisted());
    // Both tokens end in "SECRET", so one search covers the two.
    EXPECT_FALSE(allFiles().contains("SECRET"));
}

TEST(UserEntity, ReadingNamesAndFlags) {
    // The full name is split at its first space, and what follows wins over last_name: "Ann" and
    // "Bea Cole", not "Zed". The single word in u2 leaves nothing over, so last_name is used
    // there.
    const auto u1 = UserEntity::fromJson(Json{{"full_name", "Ann Bea Cole"}, {"last_name", "Zed"}});
    EXPECT_EQ(u1.firstName(), QString("Ann"));
    EXPECT_EQ(u1.lastName(), QString("Bea Cole"));
    const auto u2 = UserEntity::fromJson(Json{{"name", "Ann"}, {"last_name", "Zed"}});
    EXPECT_EQ(u2.lastName(), QString("Zed"));
    // A numeric id becomes text, but flags are strict: neither 1 nor "true" counts as true.
    const auto u3 = UserEntity::fromJson(Json{{"user_id", 42}, {"logged_in", 1}, {"is_new_user", "true"}});
    EXPECT_EQ(u3.userId(), "42");
    EXPECT_FALSE(u3.loggedIn());
    EXPECT_FALSE(u3.isNewUser());
    // The empty and missing values after the name do not reach the JSON: its first and last name,
    // "Red" and "Blue", are split from "Red Blue".
    const auto u4 = UserEntity("u", "1", QString("Red Blue"), QString(""), std::nullopt, "e");
    EXPECT_EQ(u4.toJson(), (Json{{"user_id", "1"},
                                 {"uid", "u"},
                                 {"name", "Red Blue"},
                                 {"first_name", "Red"},
                                 {"last_name", "Blue"},
                                 {"email", "e"},
                                 {"phone_number", nullptr},
                                 {"logged_in", false},
                                 {"is_new_user", false},
                                 {"is_subscribed", false}}));
    // Equality must hold although the JSON spells out name parts that u4 was not given.
    EXPECT_EQ(UserEntity::fromJson(u4.toJson()), u4);
    EXPECT_EQ(u4.copyWith(QString("2")).userId(), "2");
    // The account flag survives the stored form and a user-id change; only a boolean true sets it.
    const auto flagged = u4.copyWith(true, QString("3"));
    EXPECT_TRUE(flagged.accountFlag());
    EXPECT_EQ(flagged.userId(), "3");
    EXPECT_EQ(UserEntity::fromJson(flagged.toJson()), flagged);
    EXPECT_TRUE(flagged.copyWith(QString("4")).accountFlag());
    EXPECT_FALSE(UserEntity::fromJson(Json{{"is_subscribed", 1}}).accountFlag());
}

// Without a name, the part of the email before the @ is split at "-" and "." and each word
// capitalised: "red-GREEN.blue" gives "Red Green Blue". Initials take the first and last word, so
// RB and not RG, while the last name is all after the first word. A given name wins over the email
// and keeps its case; one word gives one initial and no last name.
TEST_F(SessionFixture, DisplayHelpers) {
    const struct {
        Json user;
        std::optional<QString> display;
        QString initials;
        std::optional<QString> last;
    } cases[] = {
        {Json{{"email", "red-GREEN.blue@x.org"}}, QString("Red Green Blue"), "RB", QString("Green Blue")},
        {Json{{"name", "red green blue"}}, QString("red green blue"), "RB", QString("green blue")},
        {Json{{"email", ""}}, std::nullopt, "?", std::nullopt},
        {Json{{"name", "Guest"}, {"email", "gina@x.org"}}, QString("Guest"), "G", std::nullopt},
        {Json{{"name", "Solo"}}, QString("Solo"), "S", std::nullopt},
    };
    for (const auto& c : cases) {
        // Each sign-in replaces the previous user, and the helpers must show the new one at once,
        // without settle().
        UserProvider::onLogin("r", UserEntity::fromJson(c.user), "a");
        EXPECT_EQ(UserProvider::displayName(), c.display) << c.user.dump();
        EXPECT_EQ(UserProvider::initials(), c.initials) << c.user.dump();
        EXPECT_EQ(UserProvider::userLastName(), c.last) << c.user.dump();
    }
}
