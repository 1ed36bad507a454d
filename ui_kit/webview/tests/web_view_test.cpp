/*
 * Exercises the address rules as plain function calls, then drives real widgets through the event
 * loop. A loopback server supplies two small pages and a recorder takes the place of the system
 * launcher, so clicks, history steps and outgoing links can be observed inside the test process.
 * The page tests build a page from its arguments, spin until a state is reached and only then
 * assert, because loading and navigation finish asynchronously. The last tests cover the progress
 * strip's range and the environment wait, including its failure path.
 */
#include "testing/helpers/event_loop.h"
#include "testing/helpers/web_page_script.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/webview/app_web_view_page.h"
#include "ui_kit/webview/web_engine_setup.h"
#include "ui_kit/webview/web_view_policy.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace tovik;
using namespace tovik::ui;

namespace {

TEST(WebViewPolicy, CleanUrl) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"   ", ""},
        {" example.com ", "https://example.com"},
        {"http://example.com", "http://example.com"},
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"HTTPS://x", "HTTPS://x"},  // any letter case counts as a scheme
        {"Http://x", "Http://x"},
        {"ftp://x", "https://ftp://x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(WebViewPolicy::cleanUrl(in), QString(out)) << in;
    EXPECT_TRUE(WebViewPolicy::isLoadable("https://example.com"));
    EXPECT_TRUE(WebViewPolicy::isLoadable("HTTPS://example.com"));
    // Adding a prefix does not make an address loadable: the space in the host fails the strict
    // parse.
    EXPECT_FALSE(WebViewPolicy::isLoadable("https://exa mple.com"));
}

TEST(WebViewPolicy, NavigationDecisions) {
    using D = NavigationDecision;
    // The empty URL is allowed before its scheme is looked at. The last five entries match no
    // listed scheme and fall through to cancel, so a new scheme is refused until decide() names
    // it.
    const std::pair<const char*, D> cases[] = {
        {"", D::allow},
        {"http://a.test/", D::allow},
        {"HTTPS://a.test/", D::allow},
        {"mailto:ana@example.com", D::cancelAndLaunch},
        {"tel:+15551234", D::cancelAndLaunch},
        {"about:blank", D::allow},
        {"blob:https://a.test/1", D::allow},
        {"javascript:alert(1)", D::cancel},
        {"data:text/html,<b>x</b>", D::cancel},
        {"file:///etc/passwd", D::cancel},
        {"myapp://connector", D::cancel},
        {"intent://x", D::cancel},
    };
    for (const auto& [url, decision] : cases) EXPECT_EQ(WebViewPolicy::decide(QUrl(url)), decision) << url;
}

TEST(WebViewPolicy, MailLinksKeepOnlyTheMailFields) {
    // Field names are lowered before they are compared, so "Subject" and "BCC" are found below
    // under their lower-case names. The fields attach and x are not on the kept list and vanish.
    const QUrl cleaned =
        WebViewPolicy::forLauncher(QUrl("mailto:ana@example.com?Subject=Hi&body=Hello%20there&attach=/etc/"
                                        "passwd&cc=b@example.com&x=1&BCC=c@example.com"));
    EXPECT_EQ(cleaned.scheme(), "mailto");
    EXPECT_EQ(cleaned.path(), "ana@example.com");
    const QUrlQuery q(cleaned);
    EXPECT_EQ(q.queryItemValue("subject"), "Hi");
    // The value travels percent-encoded, so full decoding is needed to turn "Hello%20there" back
    // into text with a space.
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded), "Hello there");
    EXPECT_EQ(q.queryItemValue("cc"), "b@example.com");
    EXPECT_EQ(q.queryItemValue("bcc"), "c@example.com");
    EXPECT_FALSE(q.hasQueryItem("attach"));
    EXPECT_FALSE(q.hasQueryItem("x"));
    EXPECT_EQ(WebViewPolicy::forLauncher(QUrl("tel:+1555")), QUrl("tel:+1555"));
}

// Two pages on loopback: "/" links to "/second" and to a mail address, "/second" is plain.
class TwoPages : public QTcpServer {
  public:
    TwoPages() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several queued connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* s = nextPendingConnection()) {
                // The socket is also the context object, so the handler is disconnected when the
                // socket is destroyed.
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    // Any request that does not start with "GET /second" gets the first page,
                    // whatever its path.
                    const bool second = request.startsWith("GET /second");
                    const QByteArray body =
                        second ? "<html><body><p id=s>second</p></body></html>"
                               : "<html><body><a id=next href='/second'>next</a>"
                                 "<a id=mail "
                                 "href='mailto:ana@example.com?subject=Hi&attach=/etc/passwd'>mail</a>"
                                 "<a id=js href='javascript:document.title=\"owned\"'>js</a></body></html>";
                    // The length is computed from the body and the connection closes after the
                    // reply, so each connection serves one request.
                    s->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: "
                        "close\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one; url() reads it back through
        // serverPort() and is valid only after this call.
        listen(QHostAddress::LocalHost);
    }
    QString url(const char* path = "/") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
};

// Records launched URLs instead of opening them. The launch callback captures this object, so a
// Rig must outlive the pages that use its services; the tests declare it before them for that
// reason.
struct Rig {
    QList<QUrl> launched;
    AppWebViewPage::Services services() {
        auto s = AppWebViewPage::defaultServices();
        s.launch = [this](const QUrl& u) {
            launched.append(u);
            return true;
        };
        return s;
    }
};

TEST(AppWebViewPage, LoadsOverLoopbackSendsMailOutWalksHistoryAndRefusesScripts) {
    TwoPages server;
    Rig rig;
    AppTheme root(new AppWebViewPage({server.url(), std::nullopt, ""}, rig.services()));
    auto* page = static_cast<AppWebViewPage*>(root.child());
    root.resize(900, 700);
    root.show();
    EXPECT_EQ(page->appBar()->shownActions().size(), 2);  // Refresh and Open in browser
    ASSERT_TRUE(
        test::spinUntil([&] { return page->webView() && !page->isLoading(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(page->hasError());
    QWebEngineView* view = page->webView();

    // The click goes through the page's own script, so it takes the same navigation path as a
    // link. The address expected below has lost the attach field that the server put in the link.
    test::runPageScript(view, "document.getElementById('mail').click()");
    ASSERT_TRUE(test::spinUntil([&] { return !rig.launched.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(rig.launched.first(), QUrl("mailto:ana@example.com?subject=Hi"));
    EXPECT_EQ(view->url().path(), "/");  // the page stays where it was

    test::runPageScript(view, "document.getElementById('js').click()");
    // Gives a title change time to happen; without the pause the check below could pass merely by
    // running too early.
    test::settle();
    EXPECT_NE(test::runPageScript(view, "document.title").toString(), "owned");

    test::runPageScript(view, "document.getElementById('next').click()");
    // Both conditions are needed: the address may already have changed while the document is still
    // loading.
    ASSERT_TRUE(test::spinUntil([&] { return view->url().path() == "/second" && !page->isLoading(); },
                                std::chrono::seconds(20)))
        << view->url().toString().toStdString() << " loading " << page->isLoading();
    // False means the page consumed the back request by stepping through its history; true, as
    // expected at the end, means the caller may close the page.
    EXPECT_FALSE(page->handleBack());  // history first
    ASSERT_TRUE(test::spinUntil([&] { return view->url().path() == "/"; }, std::chrono::seconds(20)))
        << view->url().toString().toStdString() << " items " << view->history()->count() << " at "
        << view->history()->currentItemIndex();
    // The history state is awaited separately from the address, so that the next handleBack()
    // cannot still see an entry to go back to.
    ASSERT_TRUE(test::spinUntil([&] { return !view->history()->canGoBack(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(page->handleBack());  // no history: the page may leave
}

TEST(AppWebViewPage, StartStates) {
    Rig rig;
    // Three spaces trim to an empty address, which is reported as unavailable and not as a failed
    // load.
    AppTheme empty(new AppWebViewPage({QString("   "), std::nullopt, "News"}, rig.services()));
    auto* unavailable = static_cast<AppWebViewPage*>(empty.child());
    EXPECT_EQ(unavailable->bodyMessage(), "URL is unavailable.");
    EXPECT_EQ(unavailable->appBar()->shownActions().size(), 2);
    unavailable->openExternal();
    EXPECT_TRUE(rig.launched.isEmpty());  // nothing to open

    AppTheme bad(new AppWebViewPage({QString("exa mple.com"), std::nullopt, ""}, rig.services()));
    auto* broken = static_cast<AppWebViewPage*>(bad.child());
    EXPECT_TRUE(broken->hasError());
    EXPECT_FALSE(broken->isLoading());
    EXPECT_EQ(broken->bodyMessage(), "Failed to load content.");
    broken->openExternal();
    ASSERT_EQ(rig.launched.size(), 1);

    // With both a URL and an asset path given, the asset is expected to win, and the two app bar
    // actions are absent.
    AppTheme asset(new AppWebViewPage(
        {QString("https://ignored.test"), QString("assets/html/terms.html"), "Terms"}, rig.services()));
    auto* terms = static_cast<AppWebViewPage*>(asset.child());
    EXPECT_TRUE(terms->appBar()->shownActions().isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return terms->html().has_value(); }));
    EXPECT_TRUE(terms->html()->contains("Terms of Use"));

    AppTheme missing(
        new AppWebViewPage({std::nullopt, QString("assets/html/none.html"), ""}, rig.services()));
    auto* none = static_cast<AppWebViewPage*>(missing.child());
    ASSERT_TRUE(test::spinUntil([&] { return none->hasError(); }));
    EXPECT_EQ(none->bodyMessage(), "Failed to load content.");
    // An absolute path to a file outside the assets must end in the same error state as a missing
    // asset.
    AppTheme outside(new AppWebViewPage({std::nullopt, QString("/etc/hostname"), ""}, rig.services()));
    ASSERT_TRUE(test::spinUntil([&] { return static_cast<AppWebViewPage*>(outside.child())->hasError(); }));
}

TEST(AppWebViewPage, OpenWithBlankUrlPushesNothing) {
    // A null context is fine because open() ignores it. The blank address returns an empty result
    // before anything is pushed.
    auto result = test::runSync(AppWebViewPage::open(nullptr, "   ", "x"));
    EXPECT_FALSE(result.has_value());
}

TEST(WebViewProgressStrip, DeterminateOnlyBetweenZeroAndOne) {
    WebViewProgressStrip strip;
    // Both ends count as indeterminate: 0 and 1 give the moving strip, while 0.37 gives a bar of
    // that share.
    for (double p : {0.0, 1.0}) {
        strip.setProgress(p);
        EXPECT_TRUE(strip.isIndeterminate()) << p;
    }
    strip.setProgress(0.37);
    EXPECT_FALSE(strip.isIndeterminate());
}

TEST(UiKitWebViewEnvironmentBuilder, WaitsOneTurnThenBuildsAndANewBuilderDoesNotWaitAgain) {
    int calls = 0;
    std::vector<bool> environments;
    // Records whether an environment was passed. The default source completes with none, so the
    // single entry expected below is false.
    UiKitWebViewEnvironmentBuilder gate([&](QWidget* context, const std::optional<WebViewEnvironment>& e) {
        ++calls;
        environments.push_back(e.has_value());
        return new QWidget(context);
    });
    // The constructor has already started the wait, but the default source suspends on a zero
    // timer, so nothing is built until the loop spins.
    EXPECT_EQ(gate.built(), nullptr) << "the first frame is the spinner";
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(test::spinUntil([&] { return gate.built() != nullptr; }));
    EXPECT_EQ(environments, std::vector<bool>{false});
    EXPECT_FALSE(gate.failed());

    QWidget* second = nullptr;
    // The wait is over, so the new builder runs inside this call. The old one is replaced and not
    // run again, which keeps calls at 1.
    gate.setBuilder([&](QWidget* context, const std::optional<WebViewEnvironment>&) {
        second = new QWidget(context);
        return second;
    });
    ASSERT_NE(second, nullptr) << "built at once";
    EXPECT_EQ(gate.built(), second);
    EXPECT_EQ(calls, 1);
}

TEST(UiKitWebViewEnvironmentBuilder, FailingEnvironmentShowsItsMessage) {
    UiKitWebViewEnvironmentBuilder gate(
        [](QWidget* context, const std::optional<WebViewEnvironment>&) { return new QWidget(context); },
        []() -> QCoro::Task<std::optional<WebViewEnvironment>> {
            // The co_return after the throw is never reached, but it makes the lambda a coroutine.
            // The exception is therefore stored in the task and rethrown where wait() awaits it.
            throw std::runtime_error("no environment");
            co_return std::nullopt;
        });
    // A failure also sets built(), to the message widget, so failed() is what tells the two
    // outcomes apart.
    ASSERT_TRUE(test::spinUntil([&] { return gate.built() != nullptr; }));
    EXPECT_TRUE(gate.failed());
}

}  // namespace
