// Google sign-in as a person does it, in the whole application against the stand-in: "Google" on
// the sign-in page opens the browser, the consent page redirects to the page this process serves
// on the loopback interface, the person is signed in on "/home", and the host's browser-tab channel
// (the real window's) tells that page to close itself. The custom scheme the flow used before, the
// reversed client id, is one the system's URL opener refuses (it has digits).
#include "features/auth/data/services/google_auth_client.h"
#include "features/auth/data/services/oauth_browser.h"
#include "features/auth/data/services/oauth_browser_tab.h"
#include "features/auth/tests/auth_test_support.h"
#include "features/routes/tests/boot_fixture.h"
#include "host/main_window.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/channels/sign_in_tabs.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QUrlQuery>

namespace tovik::app {
namespace {

struct GoogleSignInApp : BootFixture {
    InProcessMessenger messenger;
    std::unique_ptr<host::MainWindow> host;  // its browser-tab channel serves the app's watcher
    auth::test::FakeBrowser browser;
    QNetworkAccessManager tabNetwork;
    QString page;       // what the tab shows after the redirect
    QString toldClose;  // the page's own wait, once the application answered it
    bool matchKnown = false;

    void SetUp() override {
        BootFixture::SetUp();
        host = std::make_unique<host::MainWindow>(messenger.hostSide());
        auth::BrowserLaunchSettings::current().openUrl = [this](const QUrl& u) {
            // While the consent page shows, the sign-in's tab is one the host knows.
            if (const auto m = auth::oauthBrowserTabMatch(u))
                matchKnown = SignInTabs::instance().contains(*m);
            return browser.open(u);
        };
        auth::BrowserLaunchSettings::current().messenger = messenger.appSide();
        // The browser lands on the loopback page and runs its script: it waits on the page's own
        // "/close" address until the application tells it to go.
        browser.deliver = [this](const QString& link) {
            const QUrl url(link);
            QNetworkReply* reply = tabNetwork.get(QNetworkRequest(url));
            QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, url] {
                reply->deleteLater();
                page = QString::fromUtf8(reply->readAll());
                const auto m =
                    QRegularExpression(QStringLiteral("fetch\\('(/close\\?key=[^']+)'")).match(page);
                if (!m.hasMatch()) return;
                QNetworkReply* wait = tabNetwork.get(QNetworkRequest(url.resolved(QUrl(m.captured(1)))));
                QObject::connect(wait, &QNetworkReply::finished, wait, [this, wait] {
                    wait->deleteLater();
                    toldClose = QString::fromUtf8(wait->readAll());
                });
            });
        };
    }
    void TearDown() override {
        auth::BrowserLaunchSettings::current().openUrl = {};
        auth::BrowserLaunchSettings::current().messenger = nullptr;
        host.reset();
        BootFixture::TearDown();
    }
};

TEST_F(GoogleSignInApp, TheLoopbackRedirectSignsInAndTheTabIsToldToClose) {
    bootShown({1100, 800});
    core::AppRouter::router()->push("/login");
    test::settle();
    QAbstractButton* google = nullptr;
    for (auto* b : window->findChildren<QAbstractButton*>(QStringLiteral("google")))
        if (b->isVisible()) google = b;
    ASSERT_NE(google, nullptr);
    google->click();

    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; },
                                std::chrono::seconds(20)));
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
    ASSERT_TRUE(core::UserProvider::currentUser());
    EXPECT_EQ(core::UserProvider::currentUser()->email(), QStringLiteral("google.user@tovik.test"));
    // The provider was sent to the loopback page, and the code was exchanged for it.
    ASSERT_EQ(browser.opened.size(), 1);
    const QString redirect = QUrlQuery(browser.opened.front()).queryItemValue(QStringLiteral("redirect_uri"));
    EXPECT_TRUE(redirect.startsWith(QStringLiteral("http://127.0.0.1:"))) << redirect.toStdString();
    const auto tokens = backend.requestsTo(QStringLiteral("/google/token"));
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens.front().form("redirect_uri").value_or(QString()), redirect);

    // "remember" knew the tab, and "close" told its page to go; without script it says
    // "You can close this tab".
    EXPECT_TRUE(matchKnown);
    ASSERT_TRUE(test::spinUntil([&] { return !toldClose.isEmpty(); }));
    EXPECT_EQ(toldClose, QStringLiteral("close"));
    EXPECT_TRUE(page.contains(QStringLiteral("window.close()")));
    EXPECT_TRUE(page.contains(QStringLiteral("You can close this tab")));

    // The scheme the redirect used to take: the reversed client id, with digits, which the
    // system's URL opener refuses (it reads it as a missing file).
    const QString scheme = auth::GoogleAuthClient::reversedClientId(F::firebaseMacOS().iosClientId);
    EXPECT_TRUE(scheme.contains(QRegularExpression(QStringLiteral("[0-9]")))) << scheme.toStdString();
    if (QFileInfo::exists(QStringLiteral("/usr/bin/xdg-open"))) {
        QProcess opener;
        QProcessEnvironment bare;  // no desktop: the opener's generic path, which opens nothing here
        bare.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        opener.setProcessEnvironment(bare);
        opener.start(QStringLiteral("/usr/bin/xdg-open"), {scheme + QStringLiteral(":/?code=x&state=y")});
        ASSERT_TRUE(opener.waitForFinished(10000));
        EXPECT_NE(opener.exitCode(), 0) << "the opener took the custom scheme";
    }
}

}  // namespace
}  // namespace tovik::app
