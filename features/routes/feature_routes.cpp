#include "features/routes/feature_routes.h"

#include "core/security/app_encryption.h"
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/auth/auth_registration.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/theme/typography/app_text_style.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tovik::routes {
namespace {

struct Registry {
    QHash<QString, PageBuilder> pages;
    ShellBuilder shell;
    std::function<void()> toggleChrome;
};

Registry& registry() {
    static Registry r;
    return r;
}

QString trimmedQuery(const RouteState& s, const QString& key) {
    return s.queryParameters.value(key).trimmed();
}

const QVariantMap* mapExtra(const RouteState& s) {
    return s.extraAs<QVariantMap>();
}

// A route's page: the registered one, else the placeholder titled `title`, showing `details`.
PageBuilder page(const QString& path, const QString& title,
                 std::function<QStringList(const RouteState&)> details = {}) {
    return [path, title, details](const RouteState& state) -> QWidget* {
        if (const auto it = registry().pages.constFind(path); it != registry().pages.constEnd() && *it)
            return (*it)(state);
        return placeholderPage(title, details ? details(state) : QStringList());
    };
}

GoRoute shellPage(const QString& path, const QString& name, PageBuilder builder) {
    return GoRoute{.path = path, .name = name, .builder = std::move(builder), .routes = {}};
}

}  // namespace

void registerRoutePage(const QString& path, PageBuilder builder) {
    registry().pages.insert(path, std::move(builder));
}

void registerShellBuilder(ShellBuilder builder) {
    registry().shell = std::move(builder);
}

void registerShellChromeToggle(std::function<void()> toggle) {
    registry().toggleChrome = std::move(toggle);
}

void toggleShellChrome() {
    if (registry().toggleChrome) registry().toggleChrome();
}

void resetRoutePages() {
    registry() = Registry{};
}

answer::AnswerPrompt answerPrompt(const RouteState& state) {
    const QString chatId = trimmedQuery(state, QStringLiteral("chatId"));
    if (const auto* prompt = state.extraAs<answer::AnswerPrompt>()) {
        if (!prompt->chatId.value_or(QString()).trimmed().isEmpty() || chatId.isEmpty()) return *prompt;
        answer::AnswerPrompt copy = *prompt;
        copy.chatId = chatId;
        return copy;
    }
    answer::AnswerPrompt prompt;
    if (const auto* text = state.extraAs<QString>()) prompt.query = *text;
    prompt.tool = answer::AnswerPromptTool::search;
    prompt.isIncognito = false;
    if (!chatId.isEmpty()) prompt.chatId = chatId;
    return prompt;
}

QString answerPageIdentity(const answer::AnswerPrompt& prompt) {
    const QString chatId = prompt.chatId.value_or(QString()).trimmed();
    if (!chatId.isEmpty()) return QStringLiteral("chat:") + chatId;
    const QString tool = answer::toString(prompt.tool).section(u'.', -1);
    return QStringLiteral("query:") + tool + u':' + prompt.query;
}

CoinsTab coinsTabOf(const RouteState& state) {
    return state.queryParameters.value(QStringLiteral("tab")) == QLatin1String("referrals")
               ? CoinsTab::referrals
               : CoinsTab::transactions;
}

int gptDriveTabOf(const RouteState& state) {
    bool ok = false;
    const int fromQuery = state.queryParameters.value(QStringLiteral("tab")).toInt(&ok);
    if (ok) return fromQuery;
    if (const auto* map = mapExtra(state)) {
        const QVariant v = map->value(QStringLiteral("initialIndex"));
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return v.toInt();
    }
    return 0;
}

QString stockSymbolOf(const RouteState& state) {
    if (const auto* text = state.extraAs<QString>()) return *text;
    return state.queryParameters.value(QStringLiteral("symbol"));
}

QString spaceIdOf(const RouteState& state) {
    if (const auto* map = mapExtra(state); map && map->contains(QStringLiteral("id")))
        return map->value(QStringLiteral("id")).toString();
    return trimmedQuery(state, QStringLiteral("id"));
}

QString encryptedIpAddress() {
    return core::encryptedAddressKey();
}

QWidget* placeholderPage(const QString& title, const QStringList& details) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("placeholder"));
    page->setAccessibleName(title);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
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
    column->addStretch();
    outer->addWidget(body, 1);
    return page;
}

std::vector<Route> featureRoutes() {
    using QSL = QString;
    const auto noDetails = std::function<QStringList(const RouteState&)>();
    // Pages inside the shell keep the sidebar.
    std::vector<Route> shellRoutes;
    shellRoutes.push_back(shellPage("/home", "home", [](const RouteState& state) -> QWidget* {
        if (const auto it = registry().pages.constFind("/home"); it != registry().pages.constEnd() && *it)
            return (*it)(state);
        QWidget* home = placeholderPage(QStringLiteral("Home"));
        // Until the home screen is built, its "Get Started" button for signed-out users.
        ui::TovikAppButton::Options o;
        o.expand = false;
        auto* start = ui::TovikAppButton::elevated(
            QStringLiteral("Get Started"),
            [] {
                if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/login"));
            },
            o);
        start->setObjectName(QStringLiteral("get-started"));
        start->setVisible(!core::UserProvider::isLoggedIn());
        static_cast<QVBoxLayout*>(home->layout())->insertWidget(1, start, 0, Qt::AlignHCenter);
        auto session = std::make_shared<StreamSubscription>(
            core::UserProvider::authStateStream().listen([button = QPointer<QWidget>(start)](bool signedIn) {
                if (button) button->setVisible(!signedIn);
            }));
        QObject::connect(home, &QObject::destroyed, [session] { session->cancel(); });
        return home;
    }));
    GoRoute answerRoute =
        shellPage("/answer", "answer", page("/answer", "Answer", [](const RouteState& s) {
                      return QStringList{QStringLiteral("Page: ") + answerPageIdentity(answerPrompt(s))};
                  }));
    answerRoute.pageKey = [](const RouteState& s) { return answerPageIdentity(answerPrompt(s)); };
    shellRoutes.push_back(answerRoute);
    shellRoutes.push_back(shellPage("/library", "library", page("/library", "Library")));
    shellRoutes.push_back(shellPage("/space", "space", page("/space", "Spaces")));
    shellRoutes.push_back(shellPage("/explore-gpt", "exploreGpt", page("/explore-gpt", "Explore GPTs")));
    shellRoutes.push_back(shellPage("/coins", "coins", page("/coins", "Coins", [](const RouteState& s) {
                                        return QStringList{coinsTabOf(s) == CoinsTab::referrals
                                                               ? QSL("Tab: referrals")
                                                               : QSL("Tab: transactions")};
                                    })));
    shellRoutes.push_back(shellPage("/deals", "deals", page("/deals", "Deals")));
    shellRoutes.push_back(shellPage("/stock", "stock", page("/stock", "Stock")));
    shellRoutes.push_back(
        shellPage("/history-search", "historySearch", page("/history-search", "Search history")));

    std::vector<Route> routes;
    routes.push_back(ShellRoute{.builder = [](const RouteState& state, QWidget* child) -> QWidget* {
                                    const auto& shell = registry().shell;
                                    return shell ? shell(state, child) : child;
                                },
                                .routes = std::move(shellRoutes),
                                .navigatorKey = std::make_shared<NavigatorKey>(QStringLiteral("shell"))});

    const auto top = [&](const QString& path, const QString& name, const QString& title,
                         std::function<QStringList(const RouteState&)> details = {}) {
        routes.push_back(GoRoute{
            .path = path, .name = name, .builder = page(path, title, std::move(details)), .routes = {}});
    };
    top("/answer-sources", "answerSources", "Sources");
    routes.push_back(
        GoRoute{.path = "/chat-history",
                .name = "chatHistory",
                .redirect = [](const RouteState&) { return std::optional<QString>("/history-search"); },
                .routes = {}});
    top("/voice-mode", "voiceMode", "Voice mode");

    GoRoute settings{.path = "/settings-main",
                     .name = "settings",
                     .builder = page("/settings-main", "Settings"),
                     .routes = {}};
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
        const QString full = QStringLiteral("/settings-main/") + QString::fromLatin1(c.path);
        std::function<QStringList(const RouteState&)> details;
        if (QLatin1String(c.path) == QLatin1String("coins"))
            details = [](const RouteState& s) {
                return QStringList{coinsTabOf(s) == CoinsTab::referrals ? QSL("Tab: referrals")
                                                                        : QSL("Tab: transactions")};
            };
        settings.routes.push_back(GoRoute{.path = QString::fromLatin1(c.path),
                                          .name = QString::fromLatin1(c.name),
                                          .builder = page(full, QString::fromLatin1(c.title), details),
                                          .routes = {}});
    }
    routes.push_back(settings);

    routes.push_back(GoRoute{.path = "/login",
                             .name = "login",
                             .builder = [](const RouteState&) -> QWidget* {
                                 return auth::makeAuthPage(auth::AuthPageKind::signIn);
                             },
                             .routes = {}});
    routes.push_back(GoRoute{.path = "/sign-up",
                             .name = "signUp",
                             .builder = [](const RouteState&) -> QWidget* {
                                 return auth::makeAuthPage(auth::AuthPageKind::signUp);
                             },
                             .routes = {}});
    routes.push_back(GoRoute{.path = "/reset-password",
                             .name = "resetPassword",
                             .builder = [](const RouteState&) -> QWidget* {
                                 return auth::makeAuthPage(auth::AuthPageKind::reset);
                             },
                             .routes = {}});
    // The in-app web page's routes; their pages come from features/web_pages.
    top("/html", "html", "Web page");
    top("/web-view", "appWebView", "Web page");
    // A reply's whole web page in the live preview; its page comes from the agent feature.
    top("/agent-html-preview", "agentHtmlPreview", "Web Page Preview");
    top("/gpt-drive", "gptDrive", "Drive",
        [](const RouteState& s) { return QStringList{QStringLiteral("Tab: %1").arg(gptDriveTabOf(s))}; });
    top("/design-gpt", "veviraDer", "Room design");
    top("/face-gpt", "zeriZur", "Face");
    top("/style-gpt", "styleGpt", "Outfit styling");
    top("/imagine-gpt", "vuvazurAza", "Image to video");
    top("/improve-image-gpt", "improveImageGpt", "Image improvement");
    top("/astrology-gpt", "astrologyGpt", "Astrology");
    top("/doctor-gpt", "doctorGpt", "Doctor");
    top("/music-gpt", "musicGpt", "Music");
    top("/music-gpt/history", "musicGptHistory", "Music library");
    top("/stock-details", "stockDetails", "Stock details",
        [](const RouteState& s) { return QStringList{QStringLiteral("Symbol: ") + stockSymbolOf(s)}; });
    top("/stock-search", "stockSearch", "Stock search");
    GoRoute answerSession{
        .path = "/answer-session",
        .name = "answerSession",
        .builder = [](const RouteState& s) -> QWidget* {
            if (const auto it = registry().pages.constFind("/answer"); it != registry().pages.constEnd())
                return (*it)(s);
            return placeholderPage(QStringLiteral("Answer"),
                                   {QStringLiteral("Page: ") + answerPageIdentity(answerPrompt(s))});
        },
        .routes = {}};
    answerSession.pageKey = [](const RouteState& s) { return answerPageIdentity(answerPrompt(s)); };
    routes.push_back(answerSession);
    top("/space-detail", "spaceDetail", "Space",
        [](const RouteState& s) { return QStringList{QStringLiteral("Space: ") + spaceIdOf(s)}; });
    top("/razaravev", "razaravev", "Research");
    top("/rovivod-ai", "rovivodAi", "Rovivod AI");
    return routes;
}

Router* initializeAppRouter() {
    return core::AppRouter::initialize(featureRoutes());
}

}  // namespace tovik::routes
