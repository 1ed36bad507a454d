// A Google sign-in through the system's browser with the two deliverables as the executable runs
// them: the host's window and channels in this binary, the application library loaded beside it.
// The sign-in's page is the library's (its SignInTabs); the host's browser-tab channel asks the
// library for it, keeps watching the tab and, at the end, raises the window. With the host's own
// SignInTabs, which knows no tab of the library, "remember" answered "unsupported", the watch
// stopped and the window stayed behind the browser.
#include "host/oauth_browser_tab_channel.h"
#include "platform/channels/app_entry.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/channels/method_channel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFile>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <atomic>

namespace tovik::build_paths {
extern const char backendBinary[];
}  // namespace tovik::build_paths

namespace tovik {
namespace {

bool spinUntil(const std::function<bool()>& done, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QAbstractButton* shownButton(QWidget* root, const QString& name) {
    for (auto* b : root->findChildren<QAbstractButton*>(name))
        if (b->isVisible()) return b;
    return nullptr;
}

// The system's browser, as QDesktopServices hands it "http" addresses (a URL handler must be a
// slot; QTextBrowser's setSource is one, and doSetSource is where it goes): approves on the
// stand-in's consent page, opens the redirect to the loopback interface and waits there, as the
// page's script does, until the application tells the page to close.
class FakeBrowser : public QTextBrowser {
  public:
    QString toldClose;

  protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType) override {
        fetch(QNetworkRequest(url), [this, url](QNetworkReply* consent) {
            const auto approve = QRegularExpression(QStringLiteral("id=\"approve\" href=\"([^\"]+)\""))
                                     .match(QString::fromUtf8(consent->readAll()));
            if (!approve.hasMatch()) return;
            QNetworkRequest next(url.resolved(
                QUrl(approve.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")))));
            next.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
            fetch(next, [this](QNetworkReply* step) {
                land(QUrl(QString::fromUtf8(step->rawHeader("Location"))));
            });
        });
    }

  private:
    void land(const QUrl& page) {
        fetch(QNetworkRequest(page), [this, page](QNetworkReply* reply) {
            const auto wait = QRegularExpression(QStringLiteral("fetch\\('(/close\\?key=[^']+)'"))
                                  .match(QString::fromUtf8(reply->readAll()));
            if (!wait.hasMatch()) return;
            fetch(QNetworkRequest(page.resolved(QUrl(wait.captured(1)))),
                  [this](QNetworkReply* waiting) { toldClose = QString::fromUtf8(waiting->readAll()); });
        });
    }
    void fetch(const QNetworkRequest& request, std::function<void(QNetworkReply*)> then) {
        QNetworkReply* reply = _network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, this, [reply, then = std::move(then)] {
            reply->deleteLater();
            then(reply);
        });
    }
    QNetworkAccessManager _network;
};

TEST(SignInTabApp, TheHostKnowsTheLibrarysSignInTabAndRaisesTheWindowWhenItEnds) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess backend;
    const QString portFile = home.filePath("port");
    backend.start(QString::fromUtf8(build_paths::backendBinary), {"--port", "0", "--port-file", portFile});
    ASSERT_TRUE(backend.waitForStarted(10000));
    QFile port(portFile);
    ASSERT_TRUE(spinUntil([&] { return port.exists() && port.size() > 0; }, 10000));
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    const QByteArray base = "http://127.0.0.1:" + port.readAll().trimmed() + "/";
    for (const char* name : {"TOVIK_API_BASE_URL", "TOVIK_IDENTITY_URL", "TOVIK_AGENT_BASE_URL"})
        qputenv(name, base);
    qputenv("TOVIK_FIREBASE_AUTH_URL", base + "firebase/");
    qputenv("TOVIK_PROBE_RESOLVERS", "127.0.0.1");
    qputenv("TOVIK_PROBE_HOSTS", "probe..invalid");

    FakeBrowser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "setSource");

    // The host's side as its window serves it, with a window raise that is counted.
    InProcessMessenger messenger;
    std::atomic<int> raised{0};
    host::OAuthBrowserTabChannel tabs([&raised] { ++raised; });
    tabs.setSignInTabs(host::OAuthBrowserTabChannel::libraryTabs(&tovik_app_sign_in_tab));
    MethodChannel(QString::fromLatin1(host::OAuthBrowserTabChannel::kChannelName), messenger.hostSide())
        .setMethodCallHandler(MethodChannel::RawCallHandler(
            [&tabs](MethodCall call, MethodChannel::Reply reply) { tabs.handle(call, std::move(reply)); }));

    QMainWindow window;
    window.resize(1100, 800);
    app::AppContext context;
    context.window = &window;
    context.messenger = messenger.appSide();
    context.arguments = QStringList{"tovik"};
    context.setDeepLinkHandler = [](app::DeepLinkHandler) {};
    ASSERT_EQ(tovik_app_main(&context), 0);

    // "Get Started", then "Google" on the sign-in page.
    ASSERT_TRUE(spinUntil([&] { return shownButton(&window, "get-started") != nullptr; }));
    shownButton(&window, "get-started")->click();
    ASSERT_TRUE(spinUntil([&] { return shownButton(&window, "google") != nullptr; }));
    shownButton(&window, "google")->click();

    // Signed in: the page was told to close and the window came to the front, once.
    ASSERT_TRUE(spinUntil([&] { return browser.toldClose == QLatin1String("close") && raised > 0; }))
        << "told: " << browser.toldClose.toStdString() << ", raised " << raised;
    EXPECT_TRUE(spinUntil([&] { return shownButton(&window, "google") == nullptr; }));
    EXPECT_EQ(raised, 1);

    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    backend.terminate();
    backend.waitForFinished(10000);
}

}  // namespace
}  // namespace tovik
