/*
 * Checks the preview pages at two levels. The first tests call the publishing, allowlist and
 * escaping functions directly, with no web view. The later ones load real pages in a
 * PreviewWebView, where loopback sockets count what reaches the network and lists collect what the
 * page hands to the app. The engine answers asynchronously, so the helpers between the two groups
 * spin the event loop until a callback has run or a time limit passes. Where a test expects
 * nothing to happen, it waits a fixed time first and then checks its counters.
 */
#include "ui_kit/webview/preview/preview_pages.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/web_page_script.h"
#include "ui_kit/webview/preview/preview_scheme.h"
#include "ui_kit/webview/preview/preview_web_view.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWheelEvent>

using namespace tovik;
using namespace tovik::ui;

namespace {

// The scheme must be known before the test main makes the application object.
const bool kPreviewSchemeRegistered = (registerPreviewScheme(), true);

TEST(PreviewPages, OriginAllowlist) {
    struct Case {
        const char* origin;
        const char* url;
        bool matches;
    };
    // A leading "*." stands for at least one further label and its dot, so
    // a.tile.openstreetmap.org matches while tile.openstreetmap.org and eviltile.openstreetmap.org
    // do not. Scheme and port must agree, except that an http origin also covers ws and an https
    // origin covers wss on the same host and port. One trailing slash is tolerated, but an entry
    // with a path matches nothing, not even its own URL.
    const Case cases[] = {
        {"https://tile.openstreetmap.org", "https://tile.openstreetmap.org/1/2/3.png", true},
        {"https://tile.openstreetmap.org", "http://tile.openstreetmap.org/1.png", false},   // scheme
        {"https://tile.openstreetmap.org", "https://tile.openstreetmap.org:8443/", false},  // port
        {"https://tile.openstreetmap.org/", "https://TILE.openstreetmap.org/x", true},
        {"https://*.tile.openstreetmap.org", "https://a.tile.openstreetmap.org/1.png", true},
        {"https://*.tile.openstreetmap.org", "https://tile.openstreetmap.org/1.png", false},
        {"https://*.tile.openstreetmap.org", "https://eviltile.openstreetmap.org/", false},
        {"https://*.tile.openstreetmap.org", "https://a.tile.openstreetmap.org.evil.test/", false},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/a", true},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8081/a", false},
        {"http://127.0.0.1:8080", "ws://127.0.0.1:8080/socket", true},
        {"https://a.test", "wss://a.test/socket", true},
        {"file://", "file:///etc/passwd", false},
        {"file:///etc", "file:///etc/passwd", false},
        {"https://a.test:notaport", "https://a.test/", false},
        {"a.test", "https://a.test/", false},
        {"https://", "https://a.test/", false},
        {"https://a.test/path", "https://a.test/path", false},  // origins only
    };
    for (const Case& c : cases)
        EXPECT_EQ(preview_pages::originMatches(c.origin, QUrl(c.url)), c.matches) << c.origin << " " << c.url;
}

TEST(PreviewPages, RequestsStayOnThePageOrItsAllowlist) {
    // The two pages differ in their allowlists: only the first may reach tiles.test. The second
    // exists to supply another published origin for the cross-page check.
    PublishedPreviewPage page("<p>x</p>", {.allowedOrigins = {"https://tiles.test"}});
    PublishedPreviewPage other("<p>y</p>");
    const QUrl own = page.url();
    EXPECT_EQ(own.scheme(), "tovik-preview");
    EXPECT_EQ(own.host(), page.id());
    // The id doubles as the host of the page's URL, which is what gives each page an origin of its
    // own.
    EXPECT_EQ(page.id().size(), 32);
    EXPECT_NE(page.id(), other.id());

    // Relies on the page URL ending in a slash: mid(1) drops the leading slash of the path, so
    // "/_lib/x" becomes the page URL followed by "_lib/x" without a doubled slash.
    auto on = [&](const char* path) { return QUrl(own.toString() + QString(path).mid(1)); };
    EXPECT_TRUE(preview_pages::requestAllowed(own, own));
    EXPECT_TRUE(preview_pages::requestAllowed(own, on("/_lib/mermaid/mermaid.min.js")));
    EXPECT_TRUE(preview_pages::requestAllowed(own, QUrl("data:image/png;base64,AAAA")));
    EXPECT_TRUE(preview_pages::requestAllowed(own, QUrl("https://tiles.test/1/2/3.png")));
    EXPECT_FALSE(preview_pages::requestAllowed(own, QUrl("https://cdn.test/mermaid.js")));
    EXPECT_FALSE(preview_pages::requestAllowed(own, QUrl("file:///etc/passwd")));
    // The same bundled file is allowed a few lines up through its /_lib/ path. Naming the Qt
    // resource directly is refused, so a page gets bundled files only under its own origin.
    EXPECT_FALSE(preview_pages::requestAllowed(own, QUrl("qrc:/tovik/web/mermaid/mermaid.min.js")));
    EXPECT_FALSE(preview_pages::requestAllowed(own, other.url()));  // pages do not reach each other
    // Only pages of ours may load anything, and only while published.
    EXPECT_FALSE(
        preview_pages::requestAllowed(QUrl("https://tiles.test/"), QUrl("https://tiles.test/1.png")));
    // The returned URL outlives its page: shortLived is destroyed as the lambda returns, which
    // ends the publication. What remains is a well-formed preview URL whose host is no longer
    // known, and it may not even load itself.
    const QUrl gone = [] {
        PublishedPreviewPage shortLived("<p>z</p>");
        return shortLived.url();
    }();
    EXPECT_FALSE(preview_pages::isPublished(gone.host()));
    EXPECT_FALSE(preview_pages::requestAllowed(gone, gone));

    // Replacing the text keeps the id and the URL, so a reload of the same address shows the new
    // text. The served bytes start with the UTF-8 byte order mark EF BB BF, which makes the engine
    // decode the page as UTF-8 even when it declares no charset.
    page.replace("<p>new</p>");
    EXPECT_EQ(page.url(), own);
    EXPECT_EQ(preview_pages::pageBytes(page.id()), QByteArray("\xEF\xBB\xBF<p>new</p>"));
    // A move hands the publication over: the URL stays the same and stays published, and the
    // source reports itself invalid. Reading page after the move is deliberate, since isValid()
    // has to work on a moved-from object.
    PublishedPreviewPage moved = std::move(page);
    EXPECT_FALSE(page.isValid());
    EXPECT_EQ(moved.url(), own);
    EXPECT_TRUE(preview_pages::isPublished(own.host()));
}

TEST(PreviewPages, LibraryFilesAreTheBundledOnesOnly) {
    // An accepted path has its /_lib/ prefix swapped for :/tovik/web/, so
    // /_lib/leaflet/leaflet.css becomes :/tovik/web/leaflet/leaflet.css. The remaining rows hold
    // dot segments, a doubled slash, an unknown library, a library with no file name and a path
    // outside /_lib/, several of which a plain prefix swap would let through.
    const std::pair<const char*, const char*> cases[] = {
        {"/_lib/mermaid/mermaid.min.js", ":/tovik/web/mermaid/mermaid.min.js"},
        {"/_lib/leaflet/leaflet.css", ":/tovik/web/leaflet/leaflet.css"},
        {"/_lib/leaflet/images/marker-icon.png", ":/tovik/web/leaflet/images/marker-icon.png"},
        {"/_lib/leaflet/../../etc/passwd", ""},
        {"/_lib/leaflet/./leaflet.js", ""},
        {"/_lib/leaflet//leaflet.js", ""},
        {"/_lib/other/x.js", ""},
        {"/_lib/mermaid", ""},
        {"/index.html", ""},
    };
    for (const auto& [path, resource] : cases)
        EXPECT_EQ(preview_pages::libraryResource(path), QString(resource)) << path;
    // A correct mapping does not prove that the resource was built into the binary, so the files
    // are opened as well. The size check catches an empty or stub file.
    for (const char* path : {preview_library::kMermaidJs, preview_library::kLeafletJs,
                             preview_library::kLeafletCss, "/_lib/leaflet/images/layers.png"}) {
        QFile file(preview_pages::libraryResource(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.size() > 100) << path;
    }
}

TEST(PreviewPages, JsonStringLiteralsAreSafeInsideScripts) {
    const std::pair<QString, QString> cases[] = {
        {"", R"("")"},
        {"graph TD\n  A-->B", R"("graph TD\n  A--\u003eB")"},
        {"say \"hi\" \\ now\t", R"("say \"hi\" \\ now\t")"},
        {"</script><script>alert(1)</script>",
         R"("\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e")"},
        {QString(QChar(0x01)) + QChar(0x2028) + "&", R"("\u0001\u2028\u0026")"},
        {"é—🙂", "\"é—🙂\""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(jsonStringLiteral(in), out) << in.toStdString();
    // Only the start of the text decides, with leading blanks and letter case ignored. The word
    // html inside a fragment does not make it a document.
    EXPECT_TRUE(isWholeHtmlDocument("<!DOCTYPE html><p>x"));
    EXPECT_TRUE(isWholeHtmlDocument("  <HTML lang=en>"));
    EXPECT_FALSE(isWholeHtmlDocument("<div>html</div>"));
}

// A loopback server that counts the requests it sees and answers each with a small text.
class CountingServer : public QTcpServer {
  public:
    CountingServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Drains the queue, so connections that arrived together are each served. The sockets
            // stay children of the server and go with it.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Counts on the arrival of bytes without parsing them, so a WebSocket
                    // handshake or a beacon would count just as a GET does.
                    s->readAll();
                    ++requests;
                    // The header Access-Control-Allow-Origin: * lets a page of any origin read the
                    // reply, so a failed fetch in these tests cannot be put down to CORS.
                    // Content-Length is 6 for the six bytes of "remote".
                    s->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nAccess-Control-Allow-Origin: *\r\n"
                        "Connection: close\r\nContent-Length: 6\r\n\r\nremote");
                    // Closes only after the pending reply has been written out, which abort()
                    // would not wait for.
                    s->disconnectFromHost();
                });
            }
        });
        // With no port given the system picks a free one, so origin() is meaningful only after
        // this call.
        listen(QHostAddress::LocalHost);
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    int requests = 0;
};

// Yields the value of the script's last expression. After 20 seconds without an answer the result
// is an invalid QVariant, which the callers' comparisons then report as a mismatch.
QVariant runScript(QWebEnginePage* page, const QString& script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    test::spinUntil([&] { return done; }, std::chrono::seconds(20));
    return result;
}

// Waits for a promise the page stored in window.__result as a string.
QString awaitResult(QWebEnginePage* page, const QString& promise) {
    // runJavaScript does not wait for promises, so the outcome is parked in a global and polled.
    // The reset first keeps the outcome of an earlier call from being read as this one's. The
    // prefix "ok:" tells a fulfilled value from a rejection: a fetch that returns "remote" gives
    // "ok:remote", and a rejection for whatever reason gives "error".
    runScript(page, "window.__result = undefined; (" + promise +
                        ").then(v => window.__result = 'ok:' + v, e => window.__result = 'error')");
    QString result;
    test::spinUntil(
        [&] {
            // Maps a still undefined result to an empty string, which keeps the polling going. A
            // promise that never settles therefore gives an empty result after 20 seconds.
            result = runScript(page, "window.__result === undefined ? '' : window.__result").toString();
            return !result.isEmpty();
        },
        std::chrono::seconds(20));
    return result;
}

bool loadDocument(PreviewWebView& view, const QString& html, PreviewPageOptions options = {}) {
    bool finished = false;
    bool ok = false;
    // Connected before the load starts, so the signal cannot be missed. It is disconnected again
    // below because the lambda refers to locals of this call, while the view and its page go on to
    // load further documents.
    auto connection = QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    view.showDocument(html, std::move(options));
    test::spinUntil([&] { return finished; }, std::chrono::seconds(30));
    QObject::disconnect(connection);
    // False both when the engine reports a failed load and when no report came within 30 seconds.
    return ok;
}

TEST(PreviewWebView, APlaceholderStandsOverTheViewUntilThePageHasLoaded) {
    PreviewWebView view;
    view.resize(400, 300);
    view.show();
    EXPECT_FALSE(view.isVeiled());
    bool finished = false;
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&] { finished = true; });
    view.showDocument(QStringLiteral("<!doctype html><p>ready</p>"));
    // Checked before the event loop runs again, so the placeholder has to be up by the time
    // showDocument returns.
    EXPECT_TRUE(view.isVeiled());
    auto* veil = view.findChild<QWidget*>(QStringLiteral("previewVeil"));
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->geometry(), view.rect());
    ASSERT_TRUE(test::spinUntil([&] { return finished; }, std::chrono::seconds(30)));
    EXPECT_FALSE(view.isVeiled());
}

TEST(PreviewWebView, PagesRunTheBundledLibrariesAndReachNothingElse) {
    CountingServer server;
    PreviewWebView view;
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(loadDocument(view, QString("<!doctype html><html><head><script src='%1'></script>"
                                           "<link rel=stylesheet href='%2'><script src='%3'></script></head>"
                                           "<body><p id=p>é</p></body></html>")
                                       .arg(preview_library::kMermaidJs, preview_library::kLeafletCss,
                                            preview_library::kLeafletJs)));
    PreviewWebPage* page = view.previewPage();
    // A function here shows that the script was not merely served but also ran on the preview
    // origin.
    EXPECT_EQ(runScript(page, "typeof window.mermaid.render").toString(), "function");
    EXPECT_EQ(runScript(page, "L.version").toString(), "1.9.4");
    EXPECT_EQ(runScript(page, "document.getElementById('p').textContent").toString(),
              "é");  // UTF-8 without meta

    // From here on the page tries one way out after another: fetch, WebSocket, beacon, frame,
    // prefetch, image, popup and navigation of the main frame. Most of them report nothing useful
    // to the script, so the server's count is the real check.
    EXPECT_EQ(awaitResult(page, "fetch('file:///etc/passwd').then(r => r.text())"), "error");
    EXPECT_EQ(awaitResult(page, "fetch('" + server.origin() + "/x').then(r => r.text())"), "error");
    runScript(page, "try { new WebSocket('ws://127.0.0.1:" + QString::number(server.serverPort()) +
                        "/ws'); } catch (e) {}");
    runScript(page, "try { navigator.sendBeacon('" + server.origin() + "/beacon', 'x'); } catch (e) {}");
    runScript(page, "var f = document.createElement('iframe'); f.src = '" + server.origin() +
                        "/frame'; document.body.appendChild(f)");
    runScript(page, "var l = document.createElement('link'); l.rel = 'prefetch'; l.href = '" +
                        server.origin() + "/prefetch'; document.head.appendChild(l)");
    runScript(page, "var i = new Image(); i.src = '" + server.origin() +
                        "/pixel.png'; document.body.appendChild(i)");
    // A refused window.open returns null, which String() turns into the text "null" so that it can
    // be told from a script that gave no value.
    EXPECT_EQ(runScript(page, "String(window.open('" + server.origin() + "/popup'))").toString(), "null");
    runScript(page, "location.href = '" + server.origin() + "/away'");
    runScript(page, "location.href = 'file:///etc/passwd'");
    // The predicate never holds, so this simply waits the full 800 ms. A request that should not
    // come cannot be waited for, only given time to show up.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(800));
    test::settle();
    EXPECT_TRUE(page->isOwnUrl(page->url())) << page->url().toString().toStdString();
    EXPECT_EQ(server.requests, 0);

    // Pages are served, not handed over as data: a page past 2 MB loads whole.
    const QString big = QString(3 * 1024 * 1024, QChar(u'x'));
    // The type text/plain keeps the engine from running the 3,145,728 characters as a script,
    // while textContent still returns them for the length check. A truncated page would come back
    // shorter.
    ASSERT_TRUE(loadDocument(view, "<script type=text/plain id=big>" + big + "</script>"));  // not laid out
    EXPECT_EQ(runScript(page, "document.getElementById('big').textContent.length").toInt(), big.size());

    // The same page, now allowed to reach the server.
    ASSERT_TRUE(loadDocument(view, "<p>again</p>", {.allowedOrigins = {server.origin()}}));
    // The counterpart to the zero above: the same fetch to the same server now succeeds and is
    // counted once, so the earlier silence came from the filter and not from a server that could
    // not be reached.
    EXPECT_EQ(awaitResult(page, "fetch('" + server.origin() + "/x').then(r => r.text())"), "ok:remote");
    EXPECT_EQ(server.requests, 1);
    // An allowlist adds only the origins it names; local files stay refused.
    EXPECT_EQ(awaitResult(page, "fetch('file:///etc/passwd').then(r => r.text())"), "error");
}

TEST(PreviewWebView, BridgeCallsReachOnlyRegisteredHandlersAndLinksLeaveThePage) {
    PreviewWebView view;
    view.resize(400, 300);
    view.show();
    QList<QVariantList> calls;
    QList<QUrl> external;
    // Registered before the load, because a page gets the bridge only from its next load on.
    view.previewPage()->registerHandler("onHeight", [&](const QVariantList& args) { calls.append(args); });
    view.previewPage()->setExternalLinkHandler([&](const QUrl& url) { external.append(url); });
    // Only the first of the four messages may arrive. The second names a handler nobody
    // registered, the third carries 70,000 characters against a limit of 64 KiB (65,536 bytes),
    // and the last writes a console line shaped like a bridge message but with a made-up tag.
    ASSERT_TRUE(loadDocument(view,
                             "<a id=out href='https://example.test/page'>out</a>"
                             "<script>window.tovikBridge.callHandler('onHeight', 600, 'x');"
                             "window.tovikBridge.callHandler('unknown', 1);"
                             "window.tovikBridge.callHandler('onHeight', 'x'.repeat(70000));"
                             "console.debug('\\u0001tovik-bridge:forged:[\"onHeight\",[1]]');</script>"));
    ASSERT_TRUE(test::spinUntil([&] { return !calls.isEmpty(); }, std::chrono::seconds(20)));
    // Gives the three other messages time to arrive before the count is taken; stopping at the
    // first call would miss them.
    test::settle();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QVariantList{600, "x"}));

    // A script's click, a script's navigation and a link the page follows by itself open nothing.
    runScript(view.page(), "document.getElementById('out').click()");
    runScript(view.page(), "top.location = 'https://example.test/top'");
    runScript(view.page(), "setTimeout(() => document.getElementById('out').click(), 100)");
    // Longer than the 100 ms timer set just above, so the delayed click has happened by the time
    // the list is checked.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(800));
    // The streamed text is evaluated only when the check fails, so first() is not called on the
    // empty list.
    EXPECT_TRUE(external.isEmpty()) << external.first().toString().toStdString();
    EXPECT_TRUE(view.previewPage()->isOwnUrl(view.url()));

    // A person's click does, once: a page that clicks the link again right after opens nothing more.
    runScript(view.page(),
              "document.getElementById('out').addEventListener('click', () =>"
              " setTimeout(() => { const a = document.createElement('a');"
              " a.href = 'https://example.test/again'; document.body.appendChild(a); a.click(); }, 50))");
    // The click opens /page and uses up the gesture. The listener's own click on /again comes 50
    // ms later and finds none left, and the 500 ms wait below leaves time for it to show.
    ASSERT_TRUE(test::userClick(&view, "#out"));
    ASSERT_TRUE(test::spinUntil([&] { return !external.isEmpty(); }, std::chrono::seconds(20)));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    ASSERT_EQ(external.size(), 1);
    EXPECT_EQ(external.first(), QUrl("https://example.test/page"));
    EXPECT_TRUE(view.previewPage()->isOwnUrl(view.url()));

    // A page whose view registered nothing has no bridge at all.
    PreviewWebView bare;
    ASSERT_TRUE(loadDocument(bare, "<p>x</p>"));
    EXPECT_EQ(runScript(bare.page(), "typeof window.tovikBridge").toString(), "undefined");
}

// A page that asks for a peer connection with a STUN server on 127.0.0.1 (without the engine's
// setting, an ordinary web view sends the binding request there at once): no web view of the
// application sends anything, and preview pages have no peer connection at all, in their own frame
// or in frames they make (a new frame's first document is still empty when its parent uses it).
TEST(PreviewWebView, PagesHaveNoWebRtcAndSendNoStunPackets) {
    prepareWebEngine();  // before the first profile of this test's own
    QUdpSocket stun;
    ASSERT_TRUE(stun.bind(QHostAddress::LocalHost, 0));
    int packets = 0;
    QObject::connect(&stun, &QUdpSocket::readyRead, [&] {
        // Reads until nothing is pending, since QUdpSocket does not signal readyRead again while a
        // datagram is left unread.
        while (stun.hasPendingDatagrams()) {
            stun.receiveDatagram();
            ++packets;
        }
    });
    // The text of a function that takes a window, so the same attempt can be made on the page
    // itself or on a frame by appending the argument. The data channel gives the offer something
    // to negotiate, and setLocalDescription is what starts the gathering of candidates, and with
    // it any STUN traffic.
    const QString peer = QStringLiteral(
                             "(function (w) { try { const pc = new w.RTCPeerConnection("
                             "{iceServers: [{urls: 'stun:127.0.0.1:%1'}]}); pc.createDataChannel('x');"
                             " pc.createOffer().then(o => pc.setLocalDescription(o)); return 'made'; }"
                             " catch (e) { return 'refused'; } })")
                             .arg(stun.localPort());

    // Declared before the page and the view because locals are destroyed in reverse order, and a
    // profile must outlive its pages.
    QWebEngineProfile plainProfile;
    QWebEnginePage plainPage(&plainProfile);
    QWebEngineView plain;
    plain.setPage(&plainPage);
    plain.resize(200, 100);
    plain.show();
    bool loaded = false;
    QObject::connect(&plainPage, &QWebEnginePage::loadFinished, [&] { loaded = true; });
    plain.setHtml("<p>plain</p>");
    ASSERT_TRUE(test::spinUntil([&] { return loaded; }, std::chrono::seconds(30)));
    // Shows that the attempt itself works where peer connections exist. Without this, a zero
    // packet count at the end could just mean that the script was broken.
    EXPECT_EQ(runScript(&plainPage, peer + "(window)").toString(), "made");

    PreviewWebView view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(loadDocument(view, "<p>preview</p><iframe id=f></iframe>"));
    QWebEnginePage* page = view.page();
    EXPECT_EQ(runScript(page, "typeof RTCPeerConnection + ' ' + typeof webkitRTCPeerConnection").toString(),
              "undefined undefined");
    EXPECT_EQ(runScript(page, peer + "(window)").toString(), "refused");
    EXPECT_EQ(runScript(page, peer + "(document.getElementById('f').contentWindow)").toString(), "refused");
    // The engine's setting holds where the script cannot reach.
    runScript(page,
              "(function () { const f = document.createElement('iframe');"
              " document.body.appendChild(f); return " +
                  peer + "(f.contentWindow); })()");
    // The type is read in onload, once the srcdoc document has replaced the frame's initial empty
    // one, so this covers a frame with content of its own. The "ok:" comes from awaitResult.
    EXPECT_EQ(
        awaitResult(page,
                    "new Promise(r => { const f = document.createElement('iframe');"
                    " f.srcdoc = '<p>x</p>'; f.onload = () => r(typeof f.contentWindow.RTCPeerConnection);"
                    " document.body.appendChild(f); })"),
        "ok:undefined");
    // Offers and candidate gathering run on after the scripts return, so packets get three seconds
    // to arrive. The count covers the plain page as well as the preview.
    test::spinUntil([] { return false; }, std::chrono::seconds(3));
    EXPECT_EQ(packets, 0);
}

TEST(PreviewWebView, CtrlWheelZoomsOnlyWhereZoomIsOn) {
    for (const bool zoom : {true, false}) {
        PreviewWebView view;
        view.setZoomEnabled(zoom);
        view.resize(300, 200);
        view.show();
        ASSERT_TRUE(loadDocument(view, "<div style='height:3000px'>tall</div>"));
        // The focus proxy is the engine's inner widget, which receives the input. Events sent to
        // the view itself would not take the path of a real wheel turn.
        ASSERT_TRUE(test::spinUntil([&] { return view.focusProxy() != nullptr; }));
        QWidget* target = view.focusProxy();
        const QPointF at(100, 100);
        // An angle delta of 120 is one notch of a common mouse wheel, so this turns it three
        // notches away from the user with Ctrl held.
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(target, &wheel);
        }
        // Leaves time for a zoom that takes effect only after the event has been delivered; with
        // zoom off, it also makes the unchanged factor mean something.
        test::spinUntil([] { return false; }, std::chrono::milliseconds(600));
        if (zoom)
            EXPECT_GT(view.zoomFactor(), 1.0);
        else
            EXPECT_DOUBLE_EQ(view.zoomFactor(), 1.0);
    }
}

}  // namespace
