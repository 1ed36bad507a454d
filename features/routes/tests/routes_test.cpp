// The features' argument readers over the route table, each as a table of what a navigation
// carries to what the page receives, and the answer pages kept per chat or query.
#include "features/routes/feature_routes.h"

#include "core/config/general_cubit.h"
#include "core/routes/app_router.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/answer/public/answer_route.h"
#include "features/coins/presentation/coins_route.h"
#include "features/gpt_drive/presentation/gpt_drive_route.h"
#include "features/gpt_stock/presentation/gpt_stock_route.h"
#include "features/space/presentation/space_route.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router_view.h"
#include "testing/helpers/event_loop.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tovik::routes {
namespace {

// Each call resolves against a fresh router over the features' real table, so no case sees the
// navigation of another. `extra` stands for what a navigation hands over beside the URL, an empty
// `std::any` when it hands over nothing. The last resolved page is the one the location ends on,
// and its state is returned by value, so it outlives the local router.
RouteState state(const QString& location, std::any extra = {}) {
    Router router(RouterConfig{.routes = featureRoutes(), .initialLocation = "/home"});
    const auto pages = router.resolve(location, extra);
    return pages.back().state;
}

TEST(RouteArguments, AnswerPromptsAndTheirPageIdentity) {
    using answer::answerPageIdentity;
    using answer::answerPrompt;
    // The carried prompt has a query but no chat id, so the id can only come from the URL. Once
    // merged, the chat decides the identity: "chat:42", with "why" playing no part in it.
    prompt_bar::AnswerPrompt withoutChat;
    withoutChat.query = "why";
    const auto fromQuery = answerPrompt(state("/answer?chatId=42", withoutChat));
    EXPECT_EQ(fromQuery.chatId, "42");
    EXPECT_EQ(answerPageIdentity(fromQuery), "chat:42");
    // A bare string carried along becomes the query, with search as its tool. Without a chat, the
    // identity is made of the tool and the text.
    const auto fromText = answerPrompt(state("/answer", QStringLiteral("best tents")));
    EXPECT_EQ(fromText.query, "best tents");
    EXPECT_EQ(fromText.tool, prompt_bar::AnswerPromptTool::search);
    EXPECT_EQ(answerPageIdentity(fromText), "query:search:best tents");
    // The id decodes to two spaces, and a blank id counts as no chat at all: `nullopt`, not an
    // empty string.
    EXPECT_EQ(answerPrompt(state("/answer?chatId=%20%20")).chatId, std::nullopt);
}

TEST(RouteArguments, TabsSymbolsAndIds) {
    using coins::CoinsTab;
    using coins::coinsTabOf;
    using gpt_drive::gptDriveTabOf;
    using gpt_stock::stockSymbolOf;
    using space::spaceIdOf;
    EXPECT_EQ(coinsTabOf(state("/coins?tab=referrals")), CoinsTab::referrals);
    // With no tab in the URL the reader falls back to transactions.
    EXPECT_EQ(coinsTabOf(state("/settings-main/coins")), CoinsTab::transactions);
    // The URL wins over the carried map here: tab 2 is opened although `initialIndex` says 1. The
    // map counts when the URL has no tab, and a tab that is no number gives 0.
    EXPECT_EQ(gptDriveTabOf(state("/gpt-drive?tab=2", QVariantMap{{"initialIndex", 1}})), 2);
    EXPECT_EQ(gptDriveTabOf(state("/gpt-drive?tab=x")), 0);
    EXPECT_EQ(gptDriveTabOf(state("/gpt-drive", QVariantMap{{"initialIndex", 1}})), 1);
    // The order is the reverse of the drive tabs': the carried symbol wins over the one in the
    // URL, which serves when nothing is carried.
    EXPECT_EQ(stockSymbolOf(state("/stock-details?symbol=AAPL", QStringLiteral("MSFT"))), "MSFT");
    EXPECT_EQ(stockSymbolOf(state("/stock-details?symbol=AAPL")), "AAPL");
    EXPECT_EQ(stockSymbolOf(state("/stock-details")), "");
    EXPECT_EQ(spaceIdOf(state("/space-detail")), "");
    // The id decodes to " 7 " and is trimmed to "7".
    EXPECT_EQ(spaceIdOf(state("/space-detail?id=%207%20")), "7");
    // The old-style address resolves to another path, so the state reports where the navigation
    // ended, not what was asked.
    EXPECT_EQ(state("/chat-history").path, "/history-search");
}

TEST(RouteTable, EveryPathOpensAPageAndTheShellHoldsItsPages) {
    const QStringList paths{"/home",
                            "/answer",
                            "/library",
                            "/space",
                            "/explore-gpt",
                            "/coins",
                            "/deals",
                            "/stock",
                            "/history-search",
                            "/answer-sources",
                            "/voice-mode",
                            "/settings-main",
                            "/settings-main/history-payout",
                            "/settings-main/delete-account",
                            "/login",
                            "/sign-up",
                            "/reset-password",
                            "/html",
                            "/web-view",
                            "/gpt-drive",
                            "/design-gpt",
                            "/face-gpt",
                            "/style-gpt",
                            "/imagine-gpt",
                            "/improve-image-gpt",
                            "/astrology-gpt",
                            "/doctor-gpt",
                            "/music-gpt",
                            "/music-gpt/history",
                            "/stock-details",
                            "/stock-search",
                            "/answer-session",
                            "/space-detail",
                            "/razaravev",
                            "/rovivod-ai"};
    Router router(RouterConfig{.routes = featureRoutes(), .initialLocation = "/home"});
    for (const QString& p : paths) {
        const auto pages = router.resolve(p);
        EXPECT_FALSE(pages.back().state.hasError()) << p.toStdString();
        const bool inShell = !pages.back().shells.empty();
        // The match is on the whole path, so "/stock-details" or "/space-detail" is expected
        // outside the shell despite its prefix. Comparing both ways catches a page that lost the
        // shell as well as one that gained it; a new shell page belongs in both lists.
        const bool shellPath = QStringList{"/home",  "/answer", "/library", "/space",         "/explore-gpt",
                                           "/coins", "/deals",  "/stock",   "/history-search"}
                                   .contains(p);
        EXPECT_EQ(inShell, shellPath) << p.toStdString();
    }
}

// A placeholder tells a person the page is not there yet; what the route carried ("Tab: 0") is
// described for tools, never shown.
TEST(RouteTable, APlaceholderShowsNoRouteArguments) {
    // The placeholder is made without a parent, so the test owns it.
    std::unique_ptr<QWidget> page(
        placeholderPage(QStringLiteral("Coins"), {QStringLiteral("Tab: transactions")}));
    for (auto* l : page->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(u"Tab:")) << l->text().toStdString();
    EXPECT_EQ(page->accessibleDescription(), QStringLiteral("Tab: transactions"));
}

TEST(RouteTable, ARegisteredPageReplacesThePlaceholderAndAnswersKeepTheirPage) {
    int built = 0;
    // As answer registers it: one page per chat or query.
    const auto answerKey = [](const RouteState& s) {
        // The key goes through the same two readers as the page's own text, so "/answer?chatId=7"
        // gives "chat:7" for both.
        return answer::answerPageIdentity(answer::answerPrompt(s));
    };
    registerRoutePage(
        "/answer",
        [&](const RouteState& s) {
            // Counts builder calls, which tells a kept page from a rebuilt one that would look the
            // same.
            ++built;
            return new QLabel(answer::answerPageIdentity(answer::answerPrompt(s)));
        },
        answerKey);
    auto* router = initializeAppRouter();
    auto view = std::make_unique<RouterView>(router);  // goes before the router it shows
    router->go("/answer?chatId=7");
    // The event loop runs after each `go`, so that the view has caught up before the count is
    // read.
    test::settle();
    router->go("/answer?chatId=7");
    test::settle();
    EXPECT_EQ(built, 1);  // the same chat keeps its page
    router->go("/answer?chatId=8");
    test::settle();
    EXPECT_EQ(built, 2);
    view.reset();
    // The registered builder holds `built` by reference, so it must not outlive this test;
    // dropping it also gives "/answer" back its placeholder for the tests that follow.
    resetRoutePages();
    core::AppRouter::reset();
}

}  // namespace
}  // namespace tovik::routes

namespace tovik::routes {
namespace {

TEST(RouteTable, TheHomePlaceholderOffersSignInOnlyWhileSignedOut) {
    Router router(RouterConfig{.routes = featureRoutes(), .initialLocation = "/home"});
    const auto pages = router.resolve("/home");
    // The builder is called directly, without a view around it, so the test owns the widget.
    std::unique_ptr<QWidget> home(pages.back().route->builder(pages.back().state));
    // A child of a window that was never shown reports itself as not visible, so the check below
    // needs this.
    home->show();
    auto* start = home->findChild<QWidget*>("get-started");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisible());
    // The sign-in comes while the page is already on screen: the button has to follow the change
    // of user, not just the state the page was built in.
    core::UserProvider::onLogin("r", core::UserEntity("u", "1", QString("Ann"), {}, {}, "ann@tovik.test"),
                                "t");
    ASSERT_TRUE(test::spinUntil([&] { return !start->isVisible(); }));
    // The signed-in user is shared by the whole process and would otherwise carry over into later
    // tests.
    core::UserProvider::resetForTests();
    core::LocalStore::resetForTests();
}

}  // namespace
}  // namespace tovik::routes
