// The browser pane's and the workspace panels' rules, as tables.
#include "rovivod_ai/src/presentation/browser/browser_pane_rules.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/presentation/workspace/workspace_panel_rules.h"

#include <gtest/gtest.h>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::browser_pane;

// Checks the functions that decide what the browser pane and the workspace panels show, by passing
// literal values and comparing what comes back, with no widget or event loop involved. Where a
// rule has many cases they sit in a local table, and the loop streams the row's input so that a
// failure names its row. The search tests share one piece of state, the process environment
// variable TOVIK_SEARCH_PROVIDER, so they put it in a known condition before calling the address
// functions. The roster tests build their agents with a small helper and compare ids, which makes
// order part of the check.
TEST(PaneRules, CompactAddressKeepsHostAndPathOnly) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://example.com/", "example.com"},
        {"https://example.com", "example.com"},
        {"https://shop.example.com/cart/items?id=4#top", "shop.example.com/cart/items"},
        {"http://127.0.0.1:8080/a/", "127.0.0.1/a/"},
        {"about:blank", "about:blank"},
        {"not a url at all", "not a url at all"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(compactUrl(QString::fromUtf8(c.url)), QString::fromUtf8(c.shown)) << c.url;
}

TEST(PaneRules, SearchProviderAddressesFollowTheSetting) {
    // A value inherited from the shell would replace the default provider and break the
    // expectations that follow.
    qunsetenv("TOVIK_SEARCH_PROVIDER");
    EXPECT_EQ(searchProviderHome(), "https://www.google.com/");
    // Spaces become plus signs, and the ampersand must be escaped as %26, or it would end the q
    // parameter and cut the query short.
    EXPECT_EQ(searchAddress("two words & more"), "https://www.google.com/search?q=two+words+%26+more");
    EXPECT_EQ(doodlesAddress(), "https://www.google.com/doodles");
    EXPECT_EQ(footerAddress(), "https://www.google.com/intl/en/");
    // Port and path of the override are kept while ?x=1 is dropped, so that search and doodles can
    // be appended straight after the final slash.
    qputenv("TOVIK_SEARCH_PROVIDER", "http://127.0.0.1:4242/search-provider/?x=1");
    EXPECT_EQ(searchProviderHome(), "http://127.0.0.1:4242/search-provider/");
    EXPECT_EQ(searchAddress("a b"), "http://127.0.0.1:4242/search-provider/search?q=a+b");
    EXPECT_EQ(doodlesAddress(), "http://127.0.0.1:4242/search-provider/doodles");
    // Only a web origin counts; anything else keeps the default.
    qputenv("TOVIK_SEARCH_PROVIDER", "file:///etc");
    // The default returns on the very next call, so the setting is read afresh rather than
    // remembered from the earlier override.
    EXPECT_EQ(searchProviderHome(), "https://www.google.com/");
    // The variable outlives this test. The checks above are EXPECTs, which carry on after a
    // failure, so this cleanup is still reached.
    qunsetenv("TOVIK_SEARCH_PROVIDER");
}

TEST(PaneRules, TypedTextBecomesAnAddressOrASearch) {
    qunsetenv("TOVIK_SEARCH_PROVIDER");
    // An empty address means that the typed text must be refused: neither opened nor turned into a
    // search.
    const struct {
        const char* typed;
        std::optional<const char*> address;
    } cases[] = {
        {"example.com", "https://example.com"},
        {"  example.com  ", "https://example.com"},
        {"two words", "https://www.google.com/search?q=two+words"},
        {"example.com shoes", "https://www.google.com/search?q=example.com+shoes"},
        {"shoes", "https://www.google.com/search?q=shoes"},
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"about:blank", "about:blank"},
        {"   ", std::nullopt},
        {"", std::nullopt},
        // The pane opens web pages only.
        {"file:///etc/passwd", std::nullopt},
        {"javascript://%0aalert(1)", std::nullopt},
        {"chrome://settings", std::nullopt},
    };
    // A space decides for search even when a host comes first, as in "example.com shoes"; a single
    // word without a dot is searched too.
    for (const auto& c : cases) {
        const auto got = browserPanelAddress(QString::fromUtf8(c.typed));
        // value_or turns a missing result into a readable mismatch instead of reading an empty
        // optional. In the other branch got is dereferenced only while building the failure
        // message, when it does hold a value.
        if (c.address)
            EXPECT_EQ(got.value_or("<none>"), QString::fromUtf8(*c.address)) << c.typed;
        else
            EXPECT_FALSE(got) << c.typed << " gave " << got->toStdString();
    }
}

TEST(PaneRules, ThumbnailSizes) {
    // Width is 46% and height 34% of the area: 400 x 0.46 = 184 and 300 x 0.34 = 102.
    EXPECT_EQ(thumbnailSize({400, 300}), QSizeF(184, 102));
    // The shares would be 460 by 272, so both sides stop at their caps of 240 and 156.
    EXPECT_EQ(thumbnailSize({1000, 800}), QSizeF(240, 156));
    const QSizeF tiny = thumbnailSize({60, 60});
    EXPECT_NEAR(tiny.width(), 27.6, 1e-9);
    EXPECT_NEAR(tiny.height(), 20.4, 1e-9);
    // thumbnailSize still gives a size for this area, but shownThumbnail returns nothing when the
    // result is too small to show.
    EXPECT_FALSE(shownThumbnail({60, 60}));
    EXPECT_EQ(shownThumbnail({400, 300}), QSizeF(184, 102));
    EXPECT_FALSE(shownThumbnail({0, 300}));
    // Capping alone would turn an infinite width into a normal 240, so non-finite input has to be
    // refused explicitly.
    EXPECT_FALSE(shownThumbnail({std::numeric_limits<double>::infinity(), 300}));
    EXPECT_FALSE(shownThumbnail({std::nan(""), 300}));
}

TEST(PaneRules, SurfaceMetricsKeepTheAspectAtDesktopSize) {
    // The surface grows by one factor until it is at least 960 wide and 700 high. For 500x400 the
    // factors are 1.92 and 1.75; the larger wins and gives 960x768. For 240x156 the given scale
    // yields 1000x650 first, then 700/650 lifts the height to 700.
    const struct {
        QSizeF view;
        std::optional<double> scale;
        std::optional<QSizeF> surface;
    } cases[] = {
        {{500, 400}, std::nullopt, QSizeF(960, 768)},
        {{1200, 800}, std::nullopt, QSizeF(1200, 800)},
        {{500, 400}, 0.5, QSizeF(960, 768)},  // below 1 counts as 1
        {{1000, 300}, std::nullopt, QSizeF(1000 * 700.0 / 300, 700)},
        {{240, 156}, 1000 / 240.0, QSizeF(1000, 650) * (700 / 650.0)},
        {{0, 400}, std::nullopt, std::nullopt},
        {{500, -1}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = surfaceMetrics(c.view, c.scale);
        // This must be an ASSERT: past it, one check of got covers both optionals, since they are
        // known to be filled or empty together.
        ASSERT_EQ(got.has_value(), c.surface.has_value()) << c.view.width();
        if (got) {
            EXPECT_NEAR(got->width(), c.surface->width(), 1e-6) << c.view.width() << "x" << c.view.height();
            EXPECT_NEAR(got->height(), c.surface->height(), 1e-6) << c.view.width() << "x" << c.view.height();
        }
    }
}

TEST(PaneRules, CaptureRatioLimitsTheLongestSideTo1280) {
    // 1280 / 2000 = 0.64. Sides already within the limit give 1.0, so a small capture is never
    // enlarged.
    EXPECT_DOUBLE_EQ(captureRatio({2000, 1000}), 0.64);
    EXPECT_DOUBLE_EQ(captureRatio({1000, 600}), 1.0);
    EXPECT_DOUBLE_EQ(captureRatio({1280, 1280}), 1.0);
    EXPECT_DOUBLE_EQ(captureRatio({600, 2560}), 0.5);
}

TEST(PaneRules, DataUrlsDecodeOnlyWhenWhole) {
    const QString png = QStringLiteral("iVBORw0KGgo=");
    EXPECT_EQ(decodeDataUrl(QStringLiteral("data:image/png;base64,") + png), QByteArray::fromBase64(png.toLatin1()));
    // White space inside the payload is dropped.
    EXPECT_EQ(decodeDataUrl(QStringLiteral("data:image/png;base64,iVBO Rw0K\n Ggo=")),
              QByteArray::fromBase64(png.toLatin1()));
    // Each entry breaks one condition: no text, no payload, not an image type, not a data URL,
    // characters outside base64, no comma.
    for (const char* bad : {"", "data:image/png;base64,", "data:text/plain;base64,aGk=", "https://x.test/a.png",
                            "data:image/png;base64,@@not base64@@", "data:image/png"})
        EXPECT_FALSE(decodeDataUrl(QString::fromLatin1(bad))) << bad;
    // The payload is 12 characters but decodes to 8 bytes, so a cap of 10 refuses it only because
    // the encoded text is what gets measured.
    EXPECT_FALSE(decodeDataUrl(QStringLiteral("data:image/png;base64,") + png, 10)) << "over the size cap";
}

TEST(PaneRules, WhoControlsThePage) {
    const struct {
        bool user, verification;
        std::optional<QString> action;
        bool chrome;
        ViewportControl expected;
    } cases[] = {
        {false, false, std::nullopt, true, {false, true}},            // agent drives, chrome shown
        {false, false, std::nullopt, false, {false, false}},          // agent drives, chrome hidden
        {true, false, QStringLiteral("Clicking"), true, {true, false}},  // user took control
        {false, true, QStringLiteral("  "), true, {true, false}},     // verification, nothing acting
        {false, true, QStringLiteral("Typing"), true, {false, false}},  // verification, agent acting
    };
    // User control wins even while an action is named. During verification a blank action counts
    // as none, which is why "  " and "Typing" give different results with the same flags.
    for (const auto& c : cases)
        EXPECT_EQ(viewportControl(c.user, c.verification, c.action, c.chrome), c.expected)
            << c.user << c.verification << c.chrome;
}

TEST(WorkspacePanelRules, HeaderStatusAndIndexingLines) {
    EXPECT_EQ(workspace::headerStatus(AgentActionState::thinking).label, "Thinking...");
    EXPECT_EQ(workspace::headerStatus(AgentActionState::thinking).color, 0xFFF59E0Bu);
    // These three states share one label and colour; only thinking stands out.
    for (auto s : {AgentActionState::idle, AgentActionState::burst, AgentActionState::staticAvatar}) {
        EXPECT_EQ(workspace::headerStatus(s).label, "Live Agent");
        EXPECT_EQ(workspace::headerStatus(s).color, 0xFF10B981u);
    }
    EXPECT_EQ(workspace::indexingLine(1, true), QStringLiteral("Indexing paused \u00B7 1 file"));
    EXPECT_EQ(workspace::indexingLine(12, false), QStringLiteral("Indexing \u00B7 12 files"));
    // Zero takes the plural; the singular is for exactly one.
    EXPECT_EQ(workspace::indexingLine(0, false), QStringLiteral("Indexing \u00B7 0 files"));
}

namespace {
// An agent without a name takes its id as its name, so roster tests can pass just one letter.
AgentItem agent(const char* id, const char* name = "") {
    AgentItem a;
    a.id = QString::fromLatin1(id);
    a.name = QString::fromLatin1(*name ? name : id);
    return a;
}
QStringList ids(const QList<AgentItem>& list) {
    QStringList out;
    for (const auto& a : list) out << a.id;
    return out;
}
}  // namespace

TEST(WorkspacePanelRules, RecentActiveAgents) {
    const QList<AgentItem> five{agent("A"), agent("B"), agent("C"), agent("D"), agent("E")};
    // A is selected and left out. E, D and B each come from one of the three id sets, in that
    // order of rank; C is in none and falls outside the limit of three.
    EXPECT_EQ(ids(workspace::recentActiveAgents(five, QStringLiteral("A"), {"E"}, {"D"}, {"B"})),
              QStringList({"E", "D", "B"}));
    // Thinking wins over completed; ties keep roster order.
    EXPECT_EQ(ids(workspace::recentActiveAgents(five, QStringLiteral("A"), {"C"}, {}, {"C", "E"})),
              QStringList({"C", "E", "B"}));
    // The selected agent is normally skipped, but it is shown when the roster has nobody else.
    EXPECT_EQ(ids(workspace::recentActiveAgents({agent("A")}, QStringLiteral("A"), {}, {}, {})), QStringList({"A"}));
    EXPECT_EQ(ids(workspace::recentActiveAgents({agent("A"), agent("B")}, QStringLiteral("A"), {}, {}, {})),
              QStringList({"B"}));
    // With no roster and no selection, three built-in agents stand in, so the list is not empty.
    const auto fallback = workspace::recentActiveAgents({}, std::nullopt, {"fallback_analyst"}, {}, {});
    QStringList names;
    for (const auto& a : fallback) names << a.name;
    EXPECT_EQ(names, QStringList({"File Explorer", "Research Agent", "Data Analyst"}));
}

TEST(WorkspacePanelRules, SuggestionsAndTheirAccent) {
    ChatMessage first, last;
    first.followUps = {"old"};
    last.followUps = {"", "   ", " Tell me more "};
    // Only the last message counts, so "old" is absent. Blank entries are dropped, yet the
    // surviving text keeps its outer spaces.
    EXPECT_EQ(workspace::suggestionsOf({first, last}), QStringList({" Tell me more "}));
    // Neither an empty conversation nor a message without follow-ups may fail; both give an empty
    // list.
    EXPECT_TRUE(workspace::suggestionsOf({}).isEmpty());
    EXPECT_TRUE(workspace::suggestionsOf({ChatMessage{}}).isEmpty());
    AgentItem a = agent("A");
    a.color = 0xFF123456;
    EXPECT_EQ(workspace::suggestionAccent({a}, QStringLiteral("A")), 0xFF123456u);
    // An id that matches no agent falls back to a fixed accent.
    EXPECT_EQ(workspace::suggestionAccent({a}, QStringLiteral("placeholder")), 0xFFEA580Cu);
}
