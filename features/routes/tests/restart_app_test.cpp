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

}  // namespace restart_app_test
}  // namespace tovik::app
