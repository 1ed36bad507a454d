/*
 * Loads the map preview into a real web engine view and checks it from two sides: scripts run in
 * the page report what was drawn, and the C++ side reports which links left, how often the page
 * loaded and whether the view still stands on its own page. A test hands place JSON to a preview,
 * shows it and waits for the web view, which appears some time after show(), before it runs any
 * script. Links that leave land in a list through the opener instead of reaching a browser. Tests
 * that use the local tile server create it before the map, because its address travels through an
 * environment variable.
 */
#include "rovivod_ai/src/widgets/chat/map_block_preview.h"

#include "rovivod_ai/src/presentation/content/map_page.h"
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"
#include "rovivod_ai/src/widgets/chat/segment_previews.h"

#include "testing/helpers/web_page_script.h"
#include "ui_kit/webview/preview/preview_scheme.h"
#include "ui_kit/webview/preview/preview_web_view.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai::chat;

namespace {

// Chromium learns the preview scheme only before the application object exists.
const bool kMapPreviewSchemeRegistered = (ui::registerPreviewScheme(), true);

// The tile server of these tests: counts the tile requests it sees.
class TileServer : public QTcpServer {
  public:
    // The server has no thread of its own: it answers while a test spins the event loop, so the
    // counter needs no lock but rises only during such a wait. The inner loop drains the queue
    // because one newConnection signal can stand for several sockets.
    TileServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (s->readAll().startsWith("GET /tiles/")) ++tiles;
                    // The request itself is all the tests look at, so no image is sent. The zero
                    // length and the close tell the browser that the answer is complete, and it
                    // waits for no body.
                    s->write("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
                    s->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one and parallel runs don't collide. This
        // must come before serverPort() is read below.
        listen(QHostAddress::LocalHost);
        // arg() replaces only %1. With port 40001 the braces in /tiles/{z}/{x}/{y}.png survive as
        // they are, for the map to fill in per tile.
        qputenv("TOVIK_TILE_URL", u"http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png"_s.arg(serverPort()).toUtf8());
    }
    // The variable belongs to the whole process; left set, it would send the tiles of later tests
    // to a port nobody listens on.
    ~TileServer() override { qunsetenv("TOVIK_TILE_URL"); }
    int tiles = 0;
};

using test::pageAnswers;
using test::runPageScript;

// The opener captures this, so a ShownMap has to stay where it was built. It is set before show(),
// so that even the first link is recorded.
struct ShownMap {
    explicit ShownMap(const QString& source) : preview(source) {
        preview.resize(480, MapBlockPreview::kHeight);
        preview.setExternalOpener([this](QWidget*, const QUrl& url) { opened.append(url); });
        preview.show();
        // The result of the wait is dropped: after 20 seconds without a web view the constructor
        // simply returns, which is why the tests assert that view() is not null first.
        test::spinUntil([this] { return preview.webView() != nullptr; }, std::chrono::seconds(20));
    }
    QWebEngineView* view() const { return preview.webView(); }
    MapBlockPreview preview;
    QList<QUrl> opened;
};

const QString kTwoCafes =
    uR"([{"name":"Cafe A","formatted_address":"1 Main St","geometry":{"location":{"lat":48.85,"lng":2.35}}},
        {"name":"Cafe B","formatted_address":"2 Side St","geometry":{"location":{"lat":48.87,"lng":2.30}}}])"_s;

TEST(MapBlockPreview, TwoPlacesGiveTwoPinsInViewAndTilesFromTheSetting) {
    TileServer tiles;
    ShownMap map(kTwoCafes);
    ASSERT_NE(map.view(), nullptr);
    // ShownMap sized the preview with kHeight, so the literal catches a change of that constant.
    EXPECT_EQ(map.preview.height(), 280);
    ASSERT_TRUE(
        pageAnswers(map.view(), u"document.querySelectorAll('.leaflet-marker-icon.custom-pin').length"_s, 2));
    // Fitted to both (after the zoom animation): every pin lies inside the map.
    EXPECT_TRUE(pageAnswers(map.view(),
                            uR"((() => {
        const box = document.getElementById('map').getBoundingClientRect();
        return [...document.querySelectorAll('.leaflet-marker-icon')].every(m => {
          const r = m.getBoundingClientRect();
          return r.left >= box.left && r.right <= box.right && r.top >= box.top && r.bottom <= box.bottom;
        });
      })())"_s,
                            true));
    // With two places no popup is open at the start; a single place opens its own, as a later test
    // checks.
    EXPECT_EQ(runPageScript(map.view(), u"document.querySelectorAll('.leaflet-popup').length"_s), 0);
    EXPECT_TRUE(test::spinUntil([&] { return tiles.tiles > 0; }, std::chrono::seconds(20)));
    EXPECT_TRUE(
        runPageScript(map.view(), u"document.querySelector('.leaflet-control-attribution').textContent"_s)
            .toString()
            .contains(u"OpenStreetMap"_s));
    // The licence link would open a new browsing context: it leaves through the opener instead.
    runPageScript(map.view(), u"document.querySelector('.leaflet-control-attribution a').click()"_s);
    // The condition is never true, so this runs events for the full 500 ms. Without it the check
    // below would pass before an unwanted opening had time to arrive.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(map.opened.isEmpty()) << "a script's click opens nothing";
    // The same link under a user's click does leave, which shows that the silence before came from
    // the missing gesture and not from a dead link.
    ASSERT_TRUE(test::userClick(map.view(), u".leaflet-control-attribution a"_s));
    ASSERT_TRUE(test::spinUntil([&] { return !map.opened.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(map.opened.first(), QUrl(u"https://www.openstreetmap.org/copyright"_s));
}

// A wheel over the map scrolls the chat it stands in (the map zooms with its buttons only).
TEST(MapBlockPreview, AWheelOverTheMapScrollsTheChat) {
    TileServer tiles;
    QScrollArea chat;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // The raw pointers need no delete: the layout makes the widgets children of column, and the
    // scroll area takes ownership of column.
    auto* preview = new MapBlockPreview(kTwoCafes);
    preview->setFixedHeight(MapBlockPreview::kHeight);
    layout->addWidget(preview);
    auto* below = new QWidget;
    // 2000 pixels in a 400 pixel high area give the scroll bar a range; without them its value
    // would stay 0 whatever the wheel did.
    below->setFixedHeight(2000);
    layout->addWidget(below);
    chat.setWidget(column);
    chat.setWidgetResizable(true);
    chat.resize(500, 400);
    chat.show();
    ASSERT_TRUE(test::spinUntil([&] { return preview->webView() != nullptr; }, std::chrono::seconds(20)));
    ASSERT_TRUE(pageAnswers(preview->webView(), u"document.querySelectorAll('.leaflet-marker-icon').length"_s, 2));
    // The web view takes its input in an inner widget, reachable as its focus proxy; a wheel sent
    // to the outer view would not reach the page.
    QWidget* target = preview->webView()->focusProxy() ? preview->webView()->focusProxy() : preview->webView();
    const QPointF at(200, 100);
    // An angle of -240 is two notches of 120 downwards. The point (200, 100) lies within the map's
    // 280 pixel height.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
    test::settle();
    EXPECT_GT(chat.verticalScrollBar()->value(), 0);
}

TEST(MapBlockPreview, WithoutTheLibraryEveryPlaceIsACard) {
    MapPageSources sources;
    // Only the script is absent, the style sheet is real. Both cafes have coordinates, so the
    // cards can come only from the failed library and not from places that can't be pinned.
    sources.libraryScriptUrl = u"/_lib/leaflet/missing.js"_s;
    sources.libraryStyleUrl = QString::fromLatin1(ui::preview_library::kLeafletCss);
    ui::PreviewWebView view;
    view.resize(480, MapBlockPreview::kHeight);
    view.show();
    view.showDocument(buildMapHtml(kTwoCafes, sources));
    ASSERT_TRUE(pageAnswers(&view, u"document.querySelectorAll('.fallback-card').length"_s, 2));
    EXPECT_EQ(runPageScript(&view, u"document.querySelectorAll('.fallback-card .address')[1].textContent"_s),
              u"2 Side St"_s);
}

// The coordinates come as strings, one padded with blanks: " 51.5 " and "-0.12" must end up as
// 51.5,-0.12 in the link. The place's own geo: address is not what opens; the link is a web search
// built from the numbers.
TEST(MapBlockPreview, OnePlaceOpensItsPopupAndItsLinkLeavesThroughTheOpener) {
    TileServer tiles;
    ShownMap map(
        uR"({"name":"Dock","latitude":" 51.5 ","longitude":"-0.12","url":"geo:51.5,-0.12",
                      "rating":4.5,"reviews":120,"phone":"+44 20"})"_s);
    ASSERT_NE(map.view(), nullptr);
    ASSERT_TRUE(
        pageAnswers(map.view(), u"document.querySelectorAll('.leaflet-popup .place-popup').length"_s, 1));
    EXPECT_EQ(runPageScript(map.view(), u"document.querySelector('.place-popup .rating').textContent"_s),
              u"★ 4.5 (120)"_s);
    EXPECT_EQ(runPageScript(map.view(), u"document.querySelector('.place-popup .phone').textContent"_s),
              u"📞 +44 20"_s);
    EXPECT_EQ(runPageScript(map.view(),
                            u"getComputedStyle(document.querySelector('.place-popup .nav-btn')).color"_s),
              u"rgb(255, 255, 255)"_s);
    runPageScript(map.view(), u"document.querySelector('.place-popup .nav-btn').click()"_s);
    // This goes round the link and calls the bridge directly, so the refusal has to happen on the
    // receiving side and not in the page's click handling.
    runPageScript(map.view(), u"window.tovikBridge.callHandler('openExternalUrl', 'https://evil.test/')"_s);
    runPageScript(map.view(), u"top.location = 'https://evil.test/top'"_s);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(map.opened.isEmpty()) << "scripts open nothing";
    ASSERT_TRUE(test::userClick(map.view(), u".place-popup .nav-btn"_s));
    ASSERT_TRUE(test::spinUntil([&] { return !map.opened.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(map.opened.first(), QUrl(u"https://www.google.com/maps/search/?api=1&query=51.5,-0.12"_s));
    test::settle();
    // Opening a link must leave the map standing: the view is still on its own page and the pin is
    // still drawn.
    EXPECT_TRUE(map.preview.page()->isOwnUrl(map.view()->url()));
    EXPECT_EQ(runPageScript(map.view(), u"document.querySelectorAll('.leaflet-marker-icon').length"_s), 1);
}

TEST(MapBlockPreview, PlacesWithoutCoordinatesAreCardsAndBadCountsShowNothing) {
    // The j in the raw string's delimiter is needed because alert(1)" contains the characters that
    // would end a plain one. The title could close an inline script and the address could close an
    // attribute; both must arrive as plain text.
    ShownMap map(
        uR"j([{"title":"</script><b>Bold</b>","address":"x\" onclick=\"alert(1)"},{"name":"Two"}])j"_s);
    ASSERT_NE(map.view(), nullptr);
    ASSERT_TRUE(pageAnswers(map.view(), u"document.querySelectorAll('.fallback-card').length"_s, 2));
    EXPECT_EQ(runPageScript(map.view(), u"document.querySelector('.fallback-card h4').textContent"_s),
              u"</script><b>Bold</b>"_s);
    EXPECT_EQ(runPageScript(map.view(), u"document.querySelectorAll('[onclick], b').length"_s), 0);
    // The last argument picks the second match, the card of "Two". It has neither coordinates nor
    // an address, so its name alone becomes the query.
    ASSERT_TRUE(test::userClick(map.view(), u".fallback-card .nav-btn"_s, 1));
    ASSERT_TRUE(test::spinUntil([&] { return !map.opened.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(map.opened.first(), QUrl(u"https://www.google.com/maps/search/?api=1&query=Two"_s));

    // A new text reloads the same web view.
    QWebEngineView* view = map.view();
    // A name alone was enough for a card above, so it is the list in reviews, where a count
    // belongs, that leaves this place out and brings up the empty message.
    map.preview.setSource(uR"([{"name":"A","reviews":[{"text":"good"}]}])"_s);
    EXPECT_EQ(map.view(), view);
    EXPECT_EQ(map.preview.pageLoads(), 2);
    ASSERT_TRUE(pageAnswers(view, u"document.getElementById('map').textContent"_s,
                            u"No places found to display on map."_s));
    // Setting the text it already has must not load again, which would throw away the reader's
    // position on the map.
    map.preview.setSource(map.preview.source());
    EXPECT_EQ(map.preview.pageLoads(), 2);
}

TEST(MapBlockPreview, ThePagesOwnNavigationsGoNowhere) {
    ShownMap map(u"[]"_s);
    ASSERT_NE(map.view(), nullptr);
    // An empty list still draws a message, so text in the map element shows that the page's script
    // has run.
    ASSERT_TRUE(pageAnswers(map.view(), u"document.getElementById('map').textContent.length > 0"_s, true));
    for (const QString& refused : {u"file:///etc/passwd"_s, u"myapp://merge?status=success"_s}) {
        runPageScript(map.view(), u"location.href = '"_s + refused + u"'"_s);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
        EXPECT_TRUE(map.opened.isEmpty()) << refused.toStdString();
    }
    // A web address leaves only on a person's click: the page's own navigation opens nothing.
    runPageScript(map.view(), u"location.href = 'https://example.test/away'"_s);
    runPageScript(map.view(), u"top.location = 'https://example.test/top'"_s);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(800));
    test::settle();
    EXPECT_TRUE(map.opened.isEmpty());
    EXPECT_TRUE(map.preview.page()->isOwnUrl(map.view()->url()))
        << map.view()->url().toString().toStdString();
}

TEST(MapBlockPreview, AReplysMapCardKeepsItsViewWhileTheBlockChanges) {
    AgentStreamHtmlContent content;
    content.resize(600, 400);
    content.show();
    content.setContent(u"Here:\n```map\n{\"name\":\"A\",\"lat\":1,\"lng\":2}\n```"_s, false);
    ASSERT_EQ(content.segmentWidgets().size(), 2);
    auto* card = qobject_cast<PreviewCodeTabsCard*>(content.segmentWidgets()[1]);
    ASSERT_TRUE(card);
    auto* preview = qobject_cast<MapBlockPreview*>(card->preview());
    ASSERT_TRUE(preview);
    EXPECT_FALSE(card->showsCode());
    EXPECT_EQ(card->code(), u"{\n  \"name\": \"A\",\n  \"lat\": 1,\n  \"lng\": 2\n}"_s);
    // The first page has to exist before the text changes; only then does the count of 2 below
    // mean one load per text.
    ASSERT_TRUE(test::spinUntil([&] { return preview->webView() != nullptr; }, std::chrono::seconds(20)));

    content.setContent(u"Here:\n```map\n{\"name\":\"B\"}\n```"_s, false);
    ASSERT_EQ(content.segmentWidgets().size(), 2);
    // The same card and preview pointers show that the new text went into the existing widgets. B
    // has no coordinates, so its heading on a fallback card proves the page followed.
    EXPECT_EQ(content.segmentWidgets()[1], card);
    EXPECT_EQ(card->preview(), preview);
    // The preview keeps the block's text as written, while the card's code, checked above, is the
    // same JSON indented by two spaces.
    EXPECT_EQ(preview->source(), u"{\"name\":\"B\"}"_s);
    EXPECT_EQ(preview->pageLoads(), 2);
    EXPECT_TRUE(pageAnswers(preview->webView(), u"document.querySelector('.fallback-card h4').textContent"_s,
                            u"B"_s));
}

}  // namespace
