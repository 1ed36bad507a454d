// A person quits Tovik (or it is killed) and starts it again on the same computer: the data
// folder and the keychain are the ones the first run left.
#include "core/user/user_provider.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/event_loop.h"

namespace tovik::app {
namespace restart_app_test {

struct Restart : PersonFixture {};

TEST_F(Restart, ASignedInPersonIsStillSignedInAndTheirRequestsCarryTheKeptToken) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QString token = core::UserProvider::authToken().value_or(QString());
    ASSERT_FALSE(token.isEmpty());
    const QString name = core::UserProvider::displayName().value_or(QString());
    test::settle();  // the session's writes end

    restart({1280, 800});
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }))
        << core::AppRouter::router()->location().toStdString();
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
    EXPECT_EQ(core::UserProvider::authToken().value_or(QString()), token);
    EXPECT_EQ(core::UserProvider::displayName().value_or(QString()), name);
    backend.clearRequests();
    core::AppRouter::router()->push("/history-search");
    ASSERT_TRUE(test::spinUntil([&] {
        for (const auto& r : backend.requests())
            if (r.header("Authorization").contains(token.toUtf8())) return true;
        return false;
    })) << "no request after the start carries the kept token";
}

// Signed out from the settings, the next start is a guest's: nothing of the session came back and
// no request carries the old token.
TEST_F(Restart, ASignedOutPersonStartsAgainAsAGuest) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QByteArray token = core::UserProvider::authToken().value_or(QString()).toUtf8();
    core::AppRouter::router()->go("/settings-main");
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("settings-nav-general"); }));
    ASSERT_NO_FATAL_FAILURE(press("settings-nav-general"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("settings-sign-out"); }));
    ASSERT_NO_FATAL_FAILURE(press("settings-sign-out"));
    const auto logOut = [&]() -> QAbstractButton* {
        for (auto* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Log out")) return b;
        return nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return logOut() != nullptr; }));
    logOut()->click();
    ASSERT_TRUE(test::spinUntil([] { return !core::UserProvider::isLoggedIn(); }));
    test::settle();

    backend.clearRequests();
    restart({1280, 800});
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    EXPECT_FALSE(core::UserProvider::isLoggedIn());
    EXPECT_FALSE(core::UserProvider::currentUser().has_value());
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    for (const auto& r : backend.requests())
        EXPECT_FALSE(r.header("Authorization").contains(token)) << r.path.toStdString();
}

}  // namespace restart_app_test
}  // namespace tovik::app
