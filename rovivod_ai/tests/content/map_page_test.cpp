/*
 * Checks the HTML page built around a list of places, and the rule for which URLs may load within
 * it. Place records and source settings end up inside script and attribute text, so the first two
 * tests search the finished page for markup that broke out of its context. The navigation test is
 * separate and compares URLs with a list of permitted origins.
 */
#include "rovivod_ai/src/presentation/content/map_page.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai::chat;

namespace {

// Returned by value, so a test can alter its own copy without affecting the others.
MapPageSources testSources() {
    MapPageSources s;
    s.libraryScriptUrl = u"tovik-preview://lib/leaflet.js"_s;
    s.libraryStyleUrl = u"tovik-preview://lib/leaflet.css"_s;
    s.tileUrlTemplate = u"http://127.0.0.1:9/tiles/{z}/{x}/{y}.png"_s;
    s.attributionUrl = u"https://www.openstreetmap.org/copyright"_s;
    return s;
}

TEST(MapPage, PlacesCannotLeaveTheScript) {
    // Tries to end the script early, open an HTML comment and close an attribute, all through
    // ordinary place fields.
    const QString hostile =
        uR"([{"name":"</script><script>alert(1)</script><!--","address":"\"'><img src=x onerror=alert(2)>",
             "lat":1,"lng":2}])"_s;
    const QString page = buildMapHtml(hostile, testSources());
    // Only the page's own two script elements end.
    EXPECT_EQ(page.count(u"</script"_s, Qt::CaseInsensitive), 2);
    // Inside a script element this sequence followed by a script tag can make the HTML parser
    // ignore the real closing tag.
    EXPECT_FALSE(page.contains(u"<!--"_s));
    EXPECT_FALSE(page.contains(u"<img"_s));
    // Replacing "<" with its JavaScript escape is enough: the parser sees no tag, while the script
    // still reads the original name.
    EXPECT_TRUE(page.contains(uR"(\u003c/script>\u003cscript>alert(1))"_s)) << page.toStdString();
    // The library comes from the app, tiles from the setting; nothing from a CDN.
    EXPECT_TRUE(page.contains(u"<script src=\"tovik-preview://lib/leaflet.js\"></script>"_s));
    EXPECT_TRUE(page.contains(u"<link rel=\"stylesheet\" href=\"tovik-preview://lib/leaflet.css\">"_s));
    EXPECT_TRUE(page.contains(u"const tileUrl = \"http://127.0.0.1:9/tiles/{z}/{x}/{y}.png\";"_s));
    EXPECT_FALSE(page.contains(u"unpkg"_s));
    EXPECT_FALSE(page.contains(u"crossorigin"_s));
}

TEST(MapPage, RecordsAndSettingsAreEmbeddedAsData) {
    // A lone object is accepted as a list of one, and the text "48.5" becomes a number.
    const QString page = buildMapHtml(uR"({"name":"Cafe","lat":"48.5","lng":2})"_s, testSources());
    EXPECT_TRUE(page.contains(
        uR"(const places = [{"title":"Cafe","address":"","lat":48.5,"lng":2.0,"stars":null,"userRatingCount":null,)"
        uR"("phone":"","url":"https://www.google.com/maps/search/?api=1&query=48.5,2.0"}];)"_s))
        << page.toStdString();
    // Unreadable input must still give a valid array literal, or the page's script would not
    // parse.
    EXPECT_TRUE(buildMapHtml(u"not json"_s, testSources()).contains(u"const places = [];"_s));

    MapPageSources odd = testSources();
    odd.libraryScriptUrl = u"x\"><script>alert(3)</script>"_s;
    odd.tileUrlTemplate = u"</script>"_s;
    const QString oddPage = buildMapHtml(u"[]"_s, odd);
    EXPECT_EQ(oddPage.count(u"</script"_s), 2);
    // An attribute needs HTML entities here, whereas the tile URL sits in a script string; each
    // place has its own escaping.
    EXPECT_TRUE(oddPage.contains(u"<script src=\"x&quot;&gt;&lt;script&gt;alert(3)&lt;/script&gt;\">"_s));
}

TEST(MapPage, NavigationPolicy) {
    // An origin is scheme, host and port together. Host case and an explicit :443 on https make no
    // difference, but port 9999 in place of 8123, or http in place of https, puts a URL outside.
    const QList<QUrl> inside = {QUrl(u"tovik-preview://lib"_s), QUrl(u"https://tile.example.org"_s),
                                QUrl(u"http://127.0.0.1:8123"_s)};
    const struct {
        const char* url;
        MapNavigation expected;
    } cases[] = {
        {"", MapNavigation::loadInside},
        {"tovik-preview://lib/map/1.html", MapNavigation::loadInside},
        {"https://TILE.example.org/1/2/3.png", MapNavigation::loadInside},
        {"https://tile.example.org:443/x", MapNavigation::loadInside},
        {"http://127.0.0.1:8123/tiles/1/1/1.png", MapNavigation::loadInside},
        {"data:text/html,hi", MapNavigation::loadInside},
        {"about:blank", MapNavigation::loadInside},
        {"http://127.0.0.1:9999/other", MapNavigation::openOutside},
        {"http://tile.example.org/x", MapNavigation::openOutside},
        {"https://www.google.com/maps/search/?api=1&query=1.0,2.0", MapNavigation::openOutside},
        {"https://www.openstreetmap.org/copyright", MapNavigation::openOutside},
        {"mailto:a@example.com", MapNavigation::openOutside},
        {"file:///etc/passwd", MapNavigation::cancel},
        {"javascript:alert(1)", MapNavigation::cancel},
        {"myapp://merge?status=success", MapNavigation::cancel},
        {"tovik-preview://other/x", MapNavigation::cancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapNavigationFor(QUrl(QString::fromUtf8(c.url)), inside), c.expected) << c.url;
}

}  // namespace
