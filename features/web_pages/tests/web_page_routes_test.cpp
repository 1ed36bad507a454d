// The in-app web page's routes: what a navigation's extra value and query give the page of
// "/html" and "/web-view", and that the callers that push those routes (the sign-in page's legal
// links, AppWebViewPage::open) reach the page. A recording page stands in for the web page where
// the web engine is not the point.
#include "features/web_pages/web_page_routes.h"

#include "core/routes/app_router.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/auth_pages.h"
#include "features/routes/feature_routes.h"
#include "platform/router/router_view.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QAbstractButton>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace tovik::routes {
namespace {

using ui::AppWebViewArgs;
using Args = AppWebViewArgs;

QString describe(const std::optional<AppWebViewArgs>& a) {
    if (!a) return QStringLiteral("none");
    const auto text = [](const std::optional<QString>& v) {
        return v ? u'"' + *v + u'"' : QStringLiteral("absent");
    };
    return QStringLiteral("url %1, asset %2, title \"%3\"").arg(text(a->url), text(a->assetPath), a->title);
}

bool same(const std::optional<AppWebViewArgs>& a, const std::optional<AppWebViewArgs>& b) {
    if (!a || !b) return !a && !b;
    return a->url == b->url && a->assetPath == b->assetPath && a->title == b->title;
}

RouteState stateAt(const QString& location, const std::any& extra) {
    Router router(RouterConfig{.routes = featureRoutes(), .initialLocation = "/home"});
    return router.resolve(location, extra).back().state;
}

const std::optional<QString> absent;
QString q(const char* s) {
    return QString::fromUtf8(s);
}

struct Case {
    const char* location;
    std::any extra;
    std::optional<AppWebViewArgs> expected;
};

TEST(WebPageArguments, Html) {
    const Args given{q("https://given.test"), q("assets/html/terms.html"), q("Given")};
    const Case cases[] = {
        // An AppWebViewArgs extra as it is; the query does not touch it.
        {"/html?title=Q&url=q.test", given, given},
        {"/html", Args{absent, absent, q("")}, Args{absent, absent, q("")}},
        // A map extra first, then the query, key by key.
        {"/html", QVariantMap{{"assetPath", "assets/html/privacy.html"}, {"title", "Privacy"}},
         Args{absent, q("assets/html/privacy.html"), q("Privacy")}},
        {"/html?title=Q&url=https%3A%2F%2Fq.test&assetPath=assets/html/terms.html",
         QVariantMap{{"title", "Map"}}, Args{q("https://q.test"), q("assets/html/terms.html"), q("Map")}},
        {"/html?title=Q", QVariantMap{}, Args{absent, absent, q("Q")}},
        {"/html", QVariantMap{}, Args{absent, absent, q("")}},
        // An empty text in the map is a value; a null one is not and the query's counts.
        {"/html?title=Q", QVariantMap{{"title", ""}}, Args{absent, absent, q("")}},
        {"/html?url=q.test", QVariantMap{{"url", QVariant()}}, Args{q("q.test"), absent, q("")}},
        // Any other extra, none included, gives no page arguments even with a full query.
        {"/html?title=Q&url=q.test&assetPath=assets/html/terms.html", {}, std::nullopt},
        {"/html", QStringLiteral("https://text.test"), std::nullopt},
        {"/html", QVariantList{QStringLiteral("url")}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = htmlArgsOf(stateAt(q(c.location), c.extra));
        EXPECT_TRUE(same(got, c.expected)) << c.location << ": " << describe(got).toStdString()
                                           << " instead of " << describe(c.expected).toStdString();
    }
}

TEST(WebPageArguments, WebView) {
    const Args given{q(" news.test "), q("assets/html/terms.html"), q("")};
    const Case cases[] = {
        {"/web-view", {}, Args{q(""), absent, q("Web")}},
        // Unchanged, even its asset path and empty title.
        {"/web-view?url=other.test", given, given},
        {"/web-view?title=Report&url=https%3A%2F%2Fq.test%2Fa%3Fb%3D1",
         {},
         Args{q("https://q.test/a?b=1"), absent, q("Report")}},
        {"/web-view?title=", {}, Args{q(""), absent, q("")}},
        // A map is the only source: its missing keys take the defaults, not the query's values.
        {"/web-view?title=Q&url=q.test", QVariantMap{{"url", "map.test"}},
         Args{q("map.test"), absent, q("Web")}},
        {"/web-view?title=Q", QVariantMap{}, Args{q(""), absent, q("Web")}},
        {"/web-view", QVariantMap{{"title", "T"}, {"assetPath", "assets/html/terms.html"}},
         Args{q(""), absent, q("T")}},
        // Another kind of extra leaves the query in charge.
        {"/web-view?url=q.test", QStringLiteral("x.test"), Args{q("q.test"), absent, q("Web")}},
    };
    for (const Case& c : cases) {
        const auto got = webViewArgsOf(stateAt(q(c.location), c.extra));
        EXPECT_TRUE(same(got, c.expected)) << c.location << ": " << describe(got).toStdString()
                                           << " instead of " << describe(c.expected).toStdString();
    }
}

class NoAuthRepository final : public auth::AuthRepository {
  public:
    QCoro::Task<auth::AuthSession> signIn(QString, QString) override { co_return auth::AuthSession{"1"}; }
    QCoro::Task<auth::AuthSession> signUp(QString, QString) override { co_return auth::AuthSession{"1"}; }
    QCoro::Task<auth::PasswordResetResult> requestPasswordReset(QString) override {
        co_return auth::PasswordResetResult{"sent"};
    }
    QCoro::Task<auth::AuthSession> signInWithGoogle() override { co_return auth::AuthSession{"1"}; }
    QCoro::Task<auth::AuthSession> signInWithMicrosoft() override { co_return auth::AuthSession{"1"}; }
    QCoro::Task<auth::AuthSession> signInWithApple() override { co_return auth::AuthSession{"1"}; }
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<std::optional<QString>> getPublicIpAddress() override { co_return std::nullopt; }
    QCoro::Task<void> updateUserInfo() override { co_return; }
};

// The router with both routes over a page that records what it was made for.
struct WebRoutes : ::testing::Test {
    std::vector<std::optional<AppWebViewArgs>> made;
    Router* router = nullptr;
    std::unique_ptr<RouterView> view;

    void SetUp() override {
        registerWebPageRoutes([this](const AppWebViewArgs& args) -> QWidget* {
            made.push_back(args);
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("recorded-web-page"));
            return page;
        });
        router = initializeAppRouter();
        view = std::make_unique<RouterView>(router);
        test::settle();
    }
    void TearDown() override {
        view.reset();
        test::settle();
        resetRoutePages();
        core::AppRouter::reset();
    }
    QString top() const { return view->currentPage() ? view->currentPage()->objectName() : QString(); }
};

TEST_F(WebRoutes, TheSignInPagesLegalLinksOpenTheirDocuments) {
    auto repo = std::make_shared<NoAuthRepository>();
    auto bloc = std::make_shared<auth::AuthBloc>(auth::AuthUseCases{
        std::make_shared<auth::SignInWithEmail>(repo), std::make_shared<auth::SignUpWithEmail>(repo),
        std::make_shared<auth::RequestPasswordReset>(repo), std::make_shared<auth::SignInWithGoogle>(repo),
        std::make_shared<auth::SignInWithMicrosoft>(repo), std::make_shared<auth::SignInWithApple>(repo)});
    // The narrow frame has the links in its footer, the wide one in the line under the form.
    for (const int width : {420, 1300}) {
        auth::AuthPageFrame frame(auth::AuthPageKind::signIn, bloc);
        frame.resize(width, 800);
        frame.show();
        test::settle();
        const std::pair<const char*, Args> links[] = {
            {"Terms of Use", Args{absent, q("assets/html/terms.html"), q("Terms")}},
            {"Privacy Policy", Args{absent, q("assets/html/privacy.html"), q("Privacy")}},
        };
        for (const auto& [label, expected] : links) {
            made.clear();
            QAbstractButton* link = nullptr;
            for (auto* b : frame.findChildren<QAbstractButton*>())
                if (b->text() == QLatin1String(label) && b->isVisible()) link = b;
            ASSERT_NE(link, nullptr) << label << " at " << width;
            link->click();
            test::settle();
            EXPECT_EQ(router->location(), "/html") << label;
            ASSERT_EQ(made.size(), 1u) << label << " at " << width;
            EXPECT_TRUE(same(made[0], expected)) << label << ": " << describe(made[0]).toStdString();
            EXPECT_EQ(top(), "recorded-web-page");
            router->pop();
            test::settle();
        }
    }
    test::runSync(bloc->close());
}

TEST_F(WebRoutes, OpenReachesTheWebViewAndHtmlWithoutArgumentsShowsAnEmptyArea) {
    auto opened =
        ui::AppWebViewPage::open(nullptr, QStringLiteral("  127.0.0.1:9/news  "), QStringLiteral("News"));
    test::settle();
    EXPECT_EQ(router->location(), "/web-view");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(same(made[0], Args{q("127.0.0.1:9/news"), absent, q("News")}))
        << describe(made[0]).toStdString();
    router->pop();
    test::settle();

    made.clear();
    router->push(QStringLiteral("/html?title=T&url=q.test"));
    test::settle();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(top(), "html-empty");
}

TEST(WebPageRoutes, TheDefaultPageIsTheInAppWebPageWithTheRoutesArguments) {
    registerWebPageRoutes();
    Router router(RouterConfig{.routes = featureRoutes(), .initialLocation = "/home"});
    // The page is built and dropped within one turn of the event loop: its web view, made only
    // after the environment wait, never comes into being.
    for (const auto& [location, extra, expected] :
         {Case{"/web-view?url=127.0.0.1:9&title=Local", {}, Args{q("127.0.0.1:9"), absent, q("Local")}},
          Case{"/html", QVariantMap{{"assetPath", "assets/html/terms.html"}, {"title", "Terms"}},
               Args{absent, q("assets/html/terms.html"), q("Terms")}}}) {
        const auto match = router.resolve(q(location), extra).back();
        ASSERT_NE(match.route, nullptr) << location;
        std::unique_ptr<QWidget> page(match.route->builder(match.state));
        auto* web = qobject_cast<ui::AppWebViewPage*>(page.get());
        ASSERT_NE(web, nullptr) << location;
        EXPECT_TRUE(same(web->args(), expected)) << location << ": " << describe(web->args()).toStdString();
    }
    resetRoutePages();
}

}  // namespace
}  // namespace tovik::routes
