/*
 * Drives a Router with no view attached through a small route table and checks the stack, state,
 * signals and push results that each navigation leaves behind. The matching tests compare
 * locations with the pages and parameters they resolve to, the redirect test chains redirects
 * until they settle or fail, and the stack tests mix go, push, replace and pop. Awaited pushes
 * resume from the event loop, so the tests that wait for a result pump events until it arrives or
 * a deadline passes.
 */
#include "platform/router/router.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tovik;

namespace {

// Gives a route a builder without creating widgets, so the tests need no view. Having one matters:
// /group has none and is expected not to resolve on its own.
QWidget* noWidget(const RouteState&) {
    return nullptr;
}

GoRoute page(QString path, QString name, std::vector<Route> children = {}) {
    return GoRoute{
        .path = std::move(path), .name = std::move(name), .builder = noWidget, .routes = std::move(children)};
}

RouterConfig table() {
    RouterConfig c;
    c.initialLocation = "/home";
    // The outer shell has to stay the first entry, because the matching test reads routes[0] as a
    // ShellRoute. Child paths have no leading slash and join the parent's, so "coins" is reached
    // as /settings-main/coins.
    c.routes = {
        ShellRoute{.routes = {page("/home", "home"), page("/answer", "answer"),
                              ShellRoute{.routes = {page("/space/:id", "space")}}}},
        GoRoute{.path = "/chat-history",
                .name = "chatHistory",
                .redirect = [](const RouteState&) { return std::optional<QString>("/history-search"); }},
        page("/history-search", "historySearch"),
        page("/settings-main", "settings", {page("deals", "settingsDeals"), page("coins", "settingsCoins")}),
        GoRoute{.path = "/group", .routes = {page("leaf/:a/:b", "leaf")}},
        page("/login", "login"),
        page("/private", "private"),
    };
    return c;
}

// Locations of the pages on the stack, bottom first.
QStringList stackOf(const Router& r) {
    QStringList out;
    for (const RouteMatch& m : r.stack()) out.append(m.state.hasError() ? "error" : m.state.matchedLocation);
    return out;
}

}  // namespace

TEST(RouterMatch, LocationsResolveToPagesWithParameters) {
    struct Case {
        QString location;
        QStringList stack;  // matched locations, bottom first
        QString fullPath, name;
        QMap<QString, QString> path, query;
    };
    // The matched location stays encoded while the parameter is decoded: %2F does not split the
    // segment, and the id comes out as "a/b". In the query a plus reads as a space, and of two
    // "tab" values the last one wins.
    const Case cases[] = {
        {"/home", {"/home"}, "/home", "home", {}, {}},
        {"home/", {"/home"}, "/home", "home", {}, {}},
        {"/space/4%202?tab=a%20b&q=1+2&tab=last",
         {"/space/4%202"},
         "/space/:id",
         "space",
         {{"id", "4 2"}},
         {{"tab", "last"}, {"q", "1 2"}}},
        {"/space/a%2Fb#frag", {"/space/a%2Fb"}, "/space/:id", "space", {{"id", "a/b"}}, {}},
        {"/settings-main/coins?tab=referrals",
         {"/settings-main", "/settings-main/coins"},
         "/settings-main/coins",
         "settingsCoins",
         {},
         {{"tab", "referrals"}}},
        {"/group/leaf/1/2", {"/group/leaf/1/2"}, "/group/leaf/:a/:b", "leaf", {{"a", "1"}, {"b", "2"}}, {}},
        {"/chat-history", {"/history-search"}, "/history-search", "historySearch", {}, {}},
    };
    Router router(table());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        router.go(c.location);
        EXPECT_EQ(stackOf(router), c.stack);
        const RouteState& s = router.state();
        EXPECT_FALSE(s.hasError()) << s.error.toStdString();
        EXPECT_EQ(s.fullPath, c.fullPath);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.pathParameters, c.path);
        EXPECT_EQ(s.queryParameters, c.query);
    }
    router.go("/space/7?x=1");
    EXPECT_EQ(router.location(), "/space/7?x=1");
    EXPECT_EQ(router.stack().back().shells.size(), 2u);  // nested shells, outermost first
    // Matches point into the router's own copy of the table, so the expected address comes from
    // router.config(); a fresh table() would hold equal routes at other addresses.
    EXPECT_EQ(router.stack().back().shells[0], &std::get<ShellRoute>(router.config().routes[0].node));
}

TEST(RouterMatch, UnmatchedLocationsGiveAnErrorState) {
    Router router(table());
    for (const QString location : {"/nope", "/home/extra", "/group", "/space"}) {
        SCOPED_TRACE(location.toStdString());
        router.go(location, QString("kept"));
        ASSERT_EQ(router.stack().size(), 1u);
        EXPECT_TRUE(router.state().hasError());
        EXPECT_EQ(router.stack().back().route, nullptr);
        EXPECT_EQ(*router.state().extraAs<QString>(), "kept");
    }
}

TEST(RouterRedirect, TopLevelAndRouteRedirectsWithLoopsAndLimits) {
    RouterConfig c = table();
    bool signedIn = false;
    // Captures signedIn by reference, so changing the flag later alters what the router does
    // although it was built from a copy of this config. /login is not redirected again, which lets
    // the chain settle after one step.
    c.redirect = [&](const RouteState& s) -> std::optional<QString> {
        if (s.path == "/private" && !signedIn) return "/login?from=" + s.path;
        // mid(5) drops "/hop/", so /hop/0 leads to /hop/1, then /hop/2: no location repeats, and
        // only the redirect count can end it.
        if (s.path.startsWith("/hop/")) return "/hop/" + QString::number(s.path.mid(5).toInt() + 1);
        return std::nullopt;
    };
    c.routes.push_back(
        GoRoute{.path = "/a", .redirect = [](const RouteState&) { return std::optional<QString>("/b"); }});
    c.routes.push_back(
        GoRoute{.path = "/b", .redirect = [](const RouteState&) { return std::optional<QString>("/a"); }});
    c.routes.push_back(GoRoute{.path = "/self", .builder = noWidget, .redirect = [](const RouteState& s) {
                                   return std::optional<QString>(s.location);
                               }});
    c.routes.push_back(page("/hop/:n", "hop"));
    Router router(c);

    router.go("/private");
    EXPECT_EQ(router.location(), "/login?from=/private");
    signedIn = true;
    router.go("/private");
    EXPECT_EQ(router.location(), "/private");

    router.go("/self");  // redirecting to itself means staying
    EXPECT_EQ(router.location(), "/self");
    EXPECT_FALSE(router.state().hasError());

    router.go("/a");
    EXPECT_TRUE(router.state().error.contains("redirect loop")) << router.state().error.toStdString();

    router.go("/hop/0");  // redirects forever to new locations: stopped by the limit of 5
    EXPECT_TRUE(router.state().error.contains("too many redirects")) << router.state().error.toStdString();
}

// Leaving a page: back when there is a page before it, else to the fallback.
TEST(RouterStack, PopOrGoesToTheFallbackOnlyFromTheLastPage) {
    Router router(table());
    // Only /home is on the stack, so pop() refuses and the fallback is opened.
    router.popOr("/answer");
    EXPECT_EQ(stackOf(router), QStringList{"/answer"});
    (void)router.push("/home");
    // Two pages now: the top one is popped, and the fallback, which differs from the page beneath,
    // is ignored.
    router.popOr("/home");
    EXPECT_EQ(stackOf(router), QStringList{"/answer"});
}

TEST(RouterStack, GoPushReplacePop) {
    Router router(table());
    QSignalSpy locations(&router, &Router::locationChanged);
    EXPECT_EQ(stackOf(router), QStringList{"/home"});
    EXPECT_FALSE(router.canPop());
    EXPECT_FALSE(router.pop());

    // The outer optional says whether the caller has resumed, the any inside it what it got; an
    // empty result would otherwise look like no result yet.
    std::optional<std::any> popped;
    // The coroutine uses the lambda's captures after it suspends, so the closure has to stay a
    // named local rather than a temporary.
    auto waitForPop = [&]() -> QCoro::Task<void> {
        popped = co_await router.push("/answer", QString("prompt"));
    };
    auto pushing = waitForPop();
    EXPECT_EQ(stackOf(router), (QStringList{"/home", "/answer"}));
    EXPECT_EQ(*router.state().extraAs<QString>(), "prompt");
    EXPECT_TRUE(router.canPop());

    router.push("/answer");  // the same location twice: two pages with distinct keys
    EXPECT_NE(router.stack()[1].pageKey, router.stack()[2].pageKey);
    router.pop();
    router.replace("/login");  // the waiting caller now waits for the login page
    EXPECT_EQ(stackOf(router), (QStringList{"/home", "/login"}));
    EXPECT_TRUE(router.pop(QString("done")));
    EXPECT_FALSE(popped);  // resumed from the event loop, not inside pop()
    const QDeadlineTimer deadline(10000);
    while (!popped && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(popped);
    EXPECT_EQ(std::any_cast<QString>(*popped), "done");
    EXPECT_EQ(stackOf(router), QStringList{"/home"});

    QStringList seen;  // a second page at the same location is no change of location
    for (const auto& args : locations) seen.append(args.at(0).toString());
    // Five stack changes but three signals: the second push of /answer and the pop back to the
    // first leave the location as it was.
    EXPECT_EQ(seen, (QStringList{"/answer", "/login", "/home"}));
}

TEST(RouterStack, PushedPagesRemovedByGoOrTheRoutersEndCompleteEmpty) {
    // Sized up front because the coroutines keep references to the elements; growing the vector
    // could move them.
    std::vector<std::optional<std::any>> results(2);
    auto waitFor = [](Router& r, QString location, std::optional<std::any>& out) -> QCoro::Task<void> {
        out = co_await r.push(location);
    };
    {
        Router router(table());
        auto first = waitFor(router, "/answer", results[0]);
        router.go("/settings-main/deals");
        EXPECT_EQ(stackOf(router), (QStringList{"/settings-main", "/settings-main/deals"}));
        EXPECT_TRUE(router.canPop());
        // Still waiting when the scope ends, so it is the router's destruction that completes it.
        auto second = waitFor(router, "/login", results[1]);
    }
    const QDeadlineTimer deadline(10000);
    while ((!results[0] || !results[1]) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(results[0] && results[1]);
    // The caller did resume, but with an empty any, which is how a dropped page differs from one
    // popped with a result.
    EXPECT_FALSE(results[0]->has_value());
    EXPECT_FALSE(results[1]->has_value());
}
