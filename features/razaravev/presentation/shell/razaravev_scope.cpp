/*
 * Sets up one visit to the research screens and takes it down again. A service scope is pushed
 * first, then a nested router is built whose route builders fetch their services from the global
 * locator when they run. A chat page gets a thread of its own, while the session and the history
 * list are shared through the scope. Teardown runs the other way: pages, router, scope. Back
 * closes a sliding panel first and otherwise follows razaravevScopeBack.
 */
#include "features/razaravev/presentation/shell/razaravev_scope.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/routes/app_router.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/razaravev/data/repositories/razaravev_chat_history_repository_impl.h"
#include "features/razaravev/data/repositories/razaravev_run_repository_impl.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/pages/razaravev_chat_page.h"
#include "features/razaravev/presentation/chat_history/cubit/razaravev_chat_history_cubit.h"
#include "features/razaravev/presentation/chat_history/widgets/razaravev_history_panel.h"
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"
#include "features/razaravev/presentation/shell/razaravev_shell_page.h"
#include "features/razaravev/razaravev_registration.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"
#include "platform/router/router_view.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace tovik::razaravev {
namespace {

std::optional<QString> stored(core::StoreObject<core::StringCodec>& value) {
    return value.value();
}

std::optional<QString> signedInUid() {
    const auto& user = core::UserProvider::currentUser();
    if (!user) return std::nullopt;
    return user->uid();
}

// The nested router's current path, "/" when it has none.
QString pathOf(Router* router) {
    return router && !router->stack().empty() ? router->state().path : QStringLiteral("/");
}

// A chat page that owns its thread: closing the page closes the thread, which stops its
// reading (the run itself goes on at the service).
// A chat page that keeps the history list current: a run that gave the chat its id, or one that
// ended, reloads the list at once, so a new chat is listed without leaving the workspace.
class ThreadPage : public RAzaravevChatPage {
  public:
    ThreadPage(std::shared_ptr<RAzaravevThreadCubit> thread, std::shared_ptr<RAzaravevSessionCubit> session)
        : RAzaravevChatPage(thread, std::move(session)) {
        // The listener holds the thread weakly, because a strong pointer stored in the thread's
        // own stream would keep the thread alive through itself.
        std::weak_ptr<RAzaravevThreadCubit> weak = thread;
        _states = thread->stream().listen([this, weak](const RAzaravevThreadState& s) {
            const auto t = weak.lock();
            if (!t) return;
            const std::optional<QString> chat = t->chatId();
            // Compared before _streaming is overwritten, so this is true just for the state in
            // which a run stops.
            const bool ended = _streaming && !s.isStreaming;
            _streaming = s.isStreaming;
            // A new chat reloads the list twice: once when its id first appears, as _listedChat is
            // still empty, and once when the run ends. States in between carry the same id and
            // reload nothing.
            if ((chat && chat != _listedChat) || (ended && chat)) {
                _listedChat = chat;
                if (locator().isRegistered<RAzaravevChatHistoryCubit>())
                    (void)locator().get<RAzaravevChatHistoryCubit>()->refresh();
            }
        });
        // An id the thread has by now counts as listed, so states that keep it reload nothing
        // until a run ends.
        _listedChat = thread->chatId();
    }
    ~ThreadPage() override {
        // Cancelled before the thread closes, so a state emitted while closing can't reach the
        // listener, which uses members of this page.
        _states.cancel();
        (void)thread()->close();
    }

  private:
    StreamSubscription _states;
    bool _streaming = false;
    std::optional<QString> _listedChat;
};

}  // namespace

// The clock counts milliseconds, so two scopes pushed within the same one start from the same
// name. At 5 ms the name is "razaravev-5000", and while that is taken the loop tries
// "razaravev-5000-1", then "-2".
QString registerRAzaravevScope() {
    const QString name =
        QStringLiteral("razaravev-") + QString::number(QDateTime::currentMSecsSinceEpoch() * 1000);
    QString unique = name;
    for (int i = 1; locator().hasScope(unique); ++i) unique = name + QLatin1Char('-') + QString::number(i);
    locator().pushScope(unique, [](ServiceLocator& l) {
        l.registerLazySingleton<RAzaravevChatHistoryRepository>(
            [] { return std::make_shared<RAzaravevChatHistoryRepositoryImpl>(); });
        l.registerLazySingleton<RAzaravevRunRepository>([] {
            RAzaravevRunProviders p;
            // These are functions rather than values, so the user, time zone and position are read
            // when the repository asks, not fixed when it is made.
            p.uid = signedInUid;
            p.timezone = [] { return stored(core::LocalStore::timezone()); };
            p.latitude = [] { return stored(core::LocalStore::latitude()); };
            p.longitude = [] { return stored(core::LocalStore::longitude()); };
            // Neither client is registered in this scope, so both must be available from the
            // locator before the run repository is first used.
            return std::make_shared<RAzaravevRunRepositoryImpl>(locator().get<core::IApiClient>(),
                                                                locator().get<core::IDownloadClient>(), p);
        });
        l.registerLazySingleton<RAzaravevSessionCubit>(
            [] { return std::make_shared<RAzaravevSessionCubit>(); }, {},
            [](RAzaravevSessionCubit& c) { (void)c.close(); });
        l.registerLazySingleton<RAzaravevChatHistoryCubit>(
            [] {
                return std::make_shared<RAzaravevChatHistoryCubit>(
                    locator().get<RAzaravevChatHistoryRepository>());
            },
            {}, [](RAzaravevChatHistoryCubit& c) { (void)c.close(); });
    });
    return unique;
}

std::unique_ptr<Router> createRAzaravevRouter(std::function<void()> leave) {
    // The closures below are needed to build the router, so they share a slot that is filled once
    // it exists. Until then go does nothing and path gives "/". The slot doesn't own the router,
    // so the closures must not run after its destruction.
    auto holder = std::make_shared<Router*>(nullptr);
    auto go = [holder](const QString& to) {
        if (*holder) (*holder)->go(to);
    };
    auto path = [holder] { return pathOf(*holder); };
    auto chatPage = [](std::optional<QString> chatId) -> QWidget* {
        RAzaravevThreadCubit::Options o;
        // A stored chat gets its id and the history repository; a new chat starts with neither.
        if (chatId) {
            o.historyRepository = locator().get<RAzaravevChatHistoryRepository>();
            o.chatId = chatId;
        }
        // The thread is not registered in the locator: it belongs to the page built here, whose
        // destructor closes it.
        auto thread = std::make_shared<RAzaravevThreadCubit>(locator().get<RAzaravevRunRepository>(), o);
        return new ThreadPage(thread, locator().get<RAzaravevSessionCubit>());
    };
    GoRoute home{.path = QStringLiteral("/"),
                 .name = QStringLiteral("razaravevChat"),
                 .builder = [chatPage](const RouteState&) { return chatPage(std::nullopt); },
                 .routes = {}};
    GoRoute thread{.path = QStringLiteral("/c/:chatId"),
                   .name = QStringLiteral("razaravevChatThread"),
                   .builder =
                       [chatPage](const RouteState& s) {
                           return chatPage(s.pathParameters.value(QStringLiteral("chatId")));
                       },
                   .routes = {}};
    ShellRoute shell;
    shell.builder = [go, path, leave](const RouteState&, QWidget* child) -> QWidget* {
        RAzaravevShellPage::Hooks hooks;
        hooks.session = locator().get<RAzaravevSessionCubit>();
        hooks.nestedPath = path;
        hooks.go = go;
        hooks.close = leave;
        hooks.panel = [go](std::function<void()> closePanel, QWidget* parent) -> QWidget* {
            return new RAzaravevHistoryPanel(locator().get<RAzaravevChatHistoryCubit>(),
                                             locator().get<RAzaravevSessionCubit>(), go,
                                             std::move(closePanel), parent);
        };
        return new RAzaravevShellPage(child, std::move(hooks));
    };
    // Both routes sit inside the shell route, so the chat page reaches the shell builder as its
    // child.
    shell.routes = {Route(home), Route(thread)};
    RouterConfig config;
    config.routes = {Route(shell)};
    config.initialLocation = QStringLiteral("/");
    auto router = std::make_unique<Router>(std::move(config));
    *holder = router.get();
    return router;
}

RAzaravevScope::RAzaravevScope(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("razaravev-scope"));
    // Must come before the view is made, since the route builders look up the session and
    // repositories in this scope.
    _scopeName = registerRAzaravevScope();
    _router = createRAzaravevRouter([] { leave(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    _view = new RouterView(_router.get(), this);
    l->addWidget(_view);
}

// As a child widget, _view would otherwise be deleted by ~QWidget, after this body and after the
// router member is gone. Deleting it here lets the pages close their threads while the router and
// services still exist.
RAzaravevScope::~RAzaravevScope() {
    // The pages (and their threads) go first, then the scope's services.
    delete _view;
    _view = nullptr;
    _router.reset();
    // The check allows for a scope that has already been dropped elsewhere.
    if (locator().hasScope(_scopeName)) locator().dropScope(_scopeName);
}

void RAzaravevScope::leave() {
    if (Router* app = core::AppRouter::router()) app->popOr(QStringLiteral("/home"));
}

void RAzaravevScope::back() {
    auto* shell = findChild<RAzaravevShellPage*>();
    // Back closes the panel and stops there just in the narrow layout; in the wide one the panel
    // stays and Back acts on the chat.
    if (shell && shell->panelVisible() && !shell->isWide()) {
        shell->closePanel();
        return;
    }
    auto session = locator().get<RAzaravevSessionCubit>();
    Router* nested = _router.get();
    // Nothing has been popped yet, hence false. From "/c/7" this starts a new chat at "/"; the
    // next Back on "/" clears a shown answer, or with none tries the nested pop and then leaves.
    razaravevScopeBack(
        false, *session, pathOf(nested), [nested](const QString& to) { nested->go(to); },
        [nested] { return nested->pop(); }, [] { leave(); });
}

void RAzaravevScope::keyPressEvent(QKeyEvent* e) {
    // Arrow keys can carry the keypad modifier on some platforms, notably macOS, so it is masked
    // out; otherwise Alt+Left would fail the exact comparison below. Shift+Escape is still not
    // Back.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool isBack = e->key() == Qt::Key_Back || (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) ||
                        (e->key() == Qt::Key_Left && mods == Qt::AltModifier);
    if (isBack) {
        back();
        e->accept();
        return;
    }
    // Other keys go to the base class, which normally ignores them so that they reach the parent
    // widget.
    QWidget::keyPressEvent(e);
}

void registerRAzaravevRoutes() {
    // The builder makes a new RAzaravevScope at each call, so pages share no session or history
    // list between visits.
    routes::registerRoutePage(QStringLiteral("/razaravev"),
                              [](const RouteState&) -> QWidget* { return new RAzaravevScope; });
}

}  // namespace tovik::razaravev
