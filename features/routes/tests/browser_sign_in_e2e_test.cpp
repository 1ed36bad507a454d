// Google and Microsoft sign-in end to end: the stand-in's consent page redirects, and the redirect
// reaches this process the way the system delivers it, as the argument of a second `tovik` start
// that hands it over to the running instance.
#include "features/auth/tests/auth_test_support.h"
#include "host/app_delegate.h"
#include "host/deep_link_plugin.h"
#include "host/single_instance.h"

#include <QProcess>
#include <QTemporaryDir>

namespace tovik::build_paths {
extern const char hostBinary[];
}  // namespace tovik::build_paths

namespace tovik::auth::test {
namespace {

struct SecondStartFixture : AuthFixture {
    QTemporaryDir runtime;
    QString socket;
    std::unique_ptr<host::SingleInstance> instance;
    host::DeepLinkPlugin links;
    std::unique_ptr<host::AppDelegate> delegate;
    QStringList handedOver;

    void SetUp() override {
        AuthFixture::SetUp();
        socket = runtime.filePath("tovik.sock");
        instance = std::make_unique<host::SingleInstance>(socket);
        ASSERT_TRUE(instance->listen());
        delegate = std::make_unique<host::AppDelegate>(&links, [] {});
        links.setHandler([](const QString& link) { AppLinks::instance().deliver(link); });
        QObject::connect(instance.get(), &host::SingleInstance::urlsReceived, instance.get(),
                         [this](const QStringList& urls) {
                             handedOver << urls;
                             delegate->openUrls(urls);
                         });
        // The "system": a second start of the real executable with the redirect as its argument
        // (a redirect to the loopback interface the browser opens itself).
        browser.deliver = [this, asBrowser = browser.deliver](const QString& link) {
            if (QUrl(link).scheme() == u"http") return asBrowser(link);
            auto* second = new QProcess;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TOVIK_INSTANCE_SOCKET", socket);
            env.insert("QT_QPA_PLATFORM", "offscreen");
            second->setProcessEnvironment(env);
            QObject::connect(second, &QProcess::finished, second, &QObject::deleteLater);
            second->start(QString::fromUtf8(tovik::build_paths::hostBinary), {link});
        };
    }
    void TearDown() override {
        instance.reset();
        AuthFixture::TearDown();
    }
};

// Google's redirect comes back on the loopback interface: nothing passes the system's URL opener
// (which refused "com.googleusercontent.apps.1234-test:", a scheme with digits, and the sign-in
// hung), and the tab is left on the application's own page.
TEST_F(SecondStartFixture, GoogleSignInCompletesOnTheLoopbackWithoutASecondStart) {
    const AuthSession session = run(repository->signInWithGoogle());
    EXPECT_EQ(session.email, "google.user@tovik.test");
    EXPECT_TRUE(handedOver.isEmpty());
    const auto tokens = backend.requestsTo(QStringLiteral("/google/token"));
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_TRUE(tokens.front().form("redirect_uri").value_or(QString()).startsWith("http://127.0.0.1:"));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !browser.finishedPage.isEmpty(); }));
    EXPECT_TRUE(browser.finishedPage.contains("You can close this tab"));
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
}

TEST_F(SecondStartFixture, MicrosoftSignInCompletesThroughASecondStart) {
    const AuthSession session = run(repository->signInWithMicrosoft());
    EXPECT_EQ(session.email, "ms.user@tovik.test");
    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_TRUE(handedOver.front().startsWith("myapp://auth?code="));
}

}  // namespace
}  // namespace tovik::auth::test
