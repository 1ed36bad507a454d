/*
 * Builds the application's route table and keeps what the features and the sidebar frame plug into
 * it. Registrations land in one process-wide registry, and `featureRoutes` turns a fixed list of
 * paths into routes whose builders look back into that registry each time a page is built. Page
 * keys are the exception: they are copied while the table is built, so they have to be registered
 * first. Paths in the shell route are wrapped by the registered frame, the others stand beside it,
 * and a path without a page falls back to a placeholder.
 */
#include "features/routes/feature_routes.h"

#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tovik::routes {
namespace {

// What has been plugged in so far. Both hashes use the full path, such as "/settings-main/about",
// even for a child route whose own path is only "about".
struct Registry {
    QHash<QString, PageBuilder> pages;
    // Holds an entry only for paths registered with a key; a missing one reads as an empty
    // `PageKey`.
    QHash<QString, PageKey> pageKeys;
    ShellBuilder shell;
    std::function<void()> toggleChrome;
};

// Built on the first call, so a registration made during static initialization already finds it
// ready.
Registry& registry() {
    static Registry r;
    return r;
}

// A route's page: the registered one, else the placeholder titled `title`.
PageBuilder page(const QString& path, const QString& title) {
    // The lookup runs when the page is built, not here, so a page registered after the table still
    // replaces the placeholder. `path` and `title` are captured by value because the builder
    // outlives this call. An entry holding an empty function counts as unregistered.
    return [path, title](const RouteState& state) -> QWidget* {
        if (const auto it = registry().pages.constFind(path); it != registry().pages.constEnd() && *it)
            return (*it)(state);
        return placeholderPage(title);
    };
}

// The route at `path` (relative to its parent's) whose page and key are registered under `fullPath`.
GoRoute pageRoute(const QString& path, const QString& name, PageBuilder builder,
                  const QString& fullPath = {}) {
    // The key is copied out of the registry now, so registering one later does not change this
    // route. Without `fullPath` the route's own path is the lookup key, which is right only for
    // routes that are not nested.
    return GoRoute{.path = path,
                   .name = name,
                   .builder = std::move(builder),
                   .routes = {},
                   .pageKey = registry().pageKeys.value(fullPath.isEmpty() ? path : fullPath)};
}

GoRoute pageRoute(const QString& path, const QString& name, const QString& title) {
    return pageRoute(path, name, page(path, title));
}

}  // namespace

// The last registration for a path wins as a whole: registering again without a key also drops the
// earlier key, so the new page is not kept or rebuilt by its predecessor's rule.
void registerRoutePage(const QString& path, PageBuilder builder, PageKey pageKey) {
    registry().pages.insert(path, std::move(builder));
    if (pageKey)
        registry().pageKeys.insert(path, std::move(pageKey));
    else
        registry().pageKeys.remove(path);
}

void registerShellBuilder(ShellBuilder builder) {
    registry().shell = std::move(builder);
}

void registerShellChromeToggle(std::function<void()> toggle) {
    registry().toggleChrome = std::move(toggle);
}

void toggleShellChrome() {
    // Calling an empty `std::function` would throw, hence the check.
    if (registry().toggleChrome) registry().toggleChrome();
}

// A table built earlier keeps its copied page keys, but its builders find an empty registry from
// here on: pages turn into placeholders and the shell shows its child alone.
void resetRoutePages() {
    registry() = Registry{};
}

// Returns a widget without a parent, for the caller to place. Its layout holds the bar at index 0
// and the body at index 1; the "/home" fallback relies on that order and on the layout being a
// `QVBoxLayout`.
QWidget* placeholderPage(const QString& title, const QStringList& details) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("placeholder"));
    page->setAccessibleName(title);
    auto* outer = ui::vbox(page, 0);
    // The bar's back button leaves a page that was pushed (a placeholder covers the whole window).
    auto* bar = new ui::TovikAppBar(ui::TovikAppBar::Options{.title = title});
    bar->setObjectName(QStringLiteral("placeholder-title"));
    outer->addWidget(bar);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(32, 16, 32, 32);
    auto* note = new QLabel(QStringLiteral("This page is not available in this version yet."));
    note->setEnabled(false);
    column->addWidget(note);
    // What the route was opened with is for tools, not for people: it is described, not shown.
    page->setAccessibleDescription(details.join(u'\n'));
    // Takes the spare height, so the note stays at the top of the body.
    column->addStretch();
    outer->addWidget(body, 1);
    return page;
}

QWidget* getStartedButton(std::function<void()> onPressed) {
    if (!onPressed)
        onPressed = [] {
            // The router is looked up at the press, not when the button is made; without one the
            // press does nothing. Pushing keeps the current page underneath to go back to.
            if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/login"));
        };
    ui::TovikAppButton::Options o;
    o.expand = false;
    // Far more than half the button's height, which is all a pill needs: 20 for a button 40 high.
    o.borderRadius = ui::CornerRadii::all(999);
    o.suffix = ui::TovikIcon::material(ui::MaterialIcons::arrowForwardRounded);
    auto* start = ui::TovikAppButton::elevated(QStringLiteral("Get Started"), std::move(onPressed), o);
    start->setObjectName(QStringLiteral("get-started"));
    start->setToolTip(QStringLiteral("Get Started"));
    return start;
}

std::vector<Route> featureRoutes() {
    // Pages inside the shell keep the sidebar.
    std::vector<Route> shellRoutes;
    // "/home" has its own builder because its fallback is more than the plain placeholder `page`
    // would give; a registered page still comes first.
    shellRoutes.push_back(pageRoute("/home", "home", [](const RouteState& state) -> QWidget* {
        if (const auto it = registry().pages.constFind("/home"); it != registry().pages.constEnd() && *it)
            return (*it)(state);
        QWidget* home = placeholderPage(QStringLiteral("Home"));
        // Until the home screen is built, its "Get Started" button for signed-out users.
        QWidget* start = getStartedButton();
        start->setVisible(!core::UserProvider::isLoggedIn());
        // Index 1 puts the button between the title bar and the body.
        static_cast<QVBoxLayout*>(home->layout())->insertWidget(1, start, 0, Qt::AlignHCenter);
        // The button's first state was read above; this subscription follows later sign-ins and
        // sign-outs. It is shared so that the handler below can own it for as long as the page
        // lives.
        auto session = std::make_shared<StreamSubscription>(
            core::UserProvider::authStateStream().listen([button = QPointer<QWidget>(start)](bool signedIn) {
                if (button) button->setVisible(!signedIn);
            }));
        // `destroyed` is emitted after a widget has already deleted its children, so the button is
        // gone before the subscription is cancelled. The `QPointer` above covers an event arriving
        // in between.
        QObject::connect(home, &QObject::destroyed, [session] { session->cancel(); });
        return home;
    }));
    shellRoutes.push_back(pageRoute("/answer", "answer", "Answer"));
    shellRoutes.push_back(pageRoute("/library", "library", "Library"));
    shellRoutes.push_back(pageRoute("/space", "space", "Spaces"));
    shellRoutes.push_back(pageRoute("/explore-gpt", "exploreGpt", "Explore GPTs"));
    shellRoutes.push_back(pageRoute("/coins", "coins", "Coins"));
    shellRoutes.push_back(pageRoute("/deals", "deals", "Deals"));
    shellRoutes.push_back(pageRoute("/stock", "stock", "Stock"));
    shellRoutes.push_back(pageRoute("/history-search", "historySearch", "Search history"));

    std::vector<Route> routes;
    // The frame is read at each build, so it may be registered after the table is made.
    routes.push_back(ShellRoute{.builder = [](const RouteState& state, QWidget* child) -> QWidget* {
                                    const auto& shell = registry().shell;
                                    return shell ? shell(state, child) : child;
                                },
                                .routes = std::move(shellRoutes),
                                .navigatorKey = std::make_shared<NavigatorKey>(QStringLiteral("shell"))});

    const auto top = [&](const QString& path, const QString& name, const QString& title) {
        routes.push_back(pageRoute(path, name, title));
    };
    top("/answer-sources", "answerSources", "Sources");
    // Has no page of its own: it leads to "/history-search" in the shell, so that path must stay
    // in the list above.
    routes.push_back(
        GoRoute{.path = "/chat-history",
                .name = "chatHistory",
                .redirect = [](const RouteState&) { return std::optional<QString>("/history-search"); },
                .routes = {}});
    top("/voice-mode", "voiceMode", "Voice mode");

    GoRoute settings = pageRoute("/settings-main", "settings", "Settings");
    const struct {
        const char* path;
        const char* name;
        const char* title;
    } children[] = {{"history-payout", "settingsHistoryPayout", "Payout history"},
                    {"deals", "settingsDeals", "Deals"},
                    {"coins", "settingsCoins", "Coins"},
                    {"contact", "settingsContact", "Contact"},
                    {"withdraw", "settingsWithdraw", "Withdraw"},
                    {"billing", "settingsBilling", "Billing history"},
                    {"about", "settingsAbout", "About"},
                    {"security", "settingsSecurity", "Security"},
                    {"faq", "settingsFaq", "FAQ"},
                    {"delete-account", "settingsDeleteAccount", "Delete account"}};
    for (const auto& c : children) {
        // The route gets the relative path while page and key are looked up by the full one:
        // "deals" here is "/settings-main/deals", separate from the shell's "/deals".
        const QString full = QStringLiteral("/settings-main/") + QString::fromLatin1(c.path);
        settings.routes.push_back(pageRoute(QString::fromLatin1(c.path), QString::fromLatin1(c.name),
                                            page(full, QString::fromLatin1(c.title)), full));
    }
    // Copies `settings`, so its children have to be added before this.
    routes.push_back(settings);

    // The account pages; their pages come from features/auth.
    top("/login", "login", "Sign in");
    top("/sign-up", "signUp", "Sign up");
    top("/reset-password", "resetPassword", "Reset password");
    // The in-app web page's routes; their pages come from features/web_pages.
    top("/html", "html", "Web page");
    top("/web-view", "appWebView", "Web page");
    // A reply's whole web page in the live preview; its page comes from the agent feature.
    top("/agent-html-preview", "agentHtmlPreview", "Web Page Preview");
    top("/gpt-drive", "gptDrive", "Drive");
    top("/design-gpt", "veviraDer", "Room design");
    top("/face-gpt", "zeriZur", "Face");
    top("/style-gpt", "styleGpt", "Outfit styling");
    top("/imagine-gpt", "vuvazurAza", "Image to video");
    top("/improve-image-gpt", "improveImageGpt", "Image improvement");
    top("/astrology-gpt", "astrologyGpt", "Astrology");
    top("/doctor-gpt", "doctorGpt", "Doctor");
    top("/music-gpt", "musicGpt", "Music");
    // A route beside "/music-gpt", not a child of it, so its path is written in full and serves as
    // its registry key.
    top("/music-gpt/history", "musicGptHistory", "Music library");
    top("/stock-details", "stockDetails", "Stock details");
    top("/stock-search", "stockSearch", "Stock search");
    // A saved conversation over the root navigator; its page comes from features/answer.
    top("/answer-session", "answerSession", "Answer");
    top("/space-detail", "spaceDetail", "Space");
    top("/razaravev", "razaravev", "Research");
    top("/rovivod-ai", "rovivodAi", "Rovivod AI");
    return routes;
}

Router* initializeAppRouter() {
    return core::AppRouter::initialize(featureRoutes());
}

}  // namespace tovik::routes
