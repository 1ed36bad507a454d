#include "features/main_bloc.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/errors/app_error_handler.h"
#include "core/initialise/app_initialiser.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "core/widgets/dismiss_keyboard.h"
#include "features/app_update/app_update_registration.h"
#include "features/flavors/flavors.h"
#include "platform/channels/app_links.h"
#include "platform/channels/method_channel.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router_view.h"
#include "sidebar/ui/desktop/desktop_window.h"
#include "sidebar/ui/desktop/keyboard_walk.h"
#include "sidebar/ui/desktop/web_view_title_bar.h"
#include "ui_kit/components/feedback/global_internet_banner_listener.h"
#include "ui_kit/src/platform/app_fonts.h"
#include "ui_kit/src/theme/app_palette.h"
#include "ui_kit/src/theme/app_style.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tovik::app {
namespace {

QCoro::Task<void> boot(QMainWindow* window, QCoro::Task<void> started, MainOptions options) {
    try {
        co_await std::move(started);
        auto* root = new StartTheApp(window);
        window->setCentralWidget(root);
        if (options.onShown) options.onShown(root);
        startDeferredServices();
    } catch (...) {
        // Start-up stops where it failed; the window stays without its root view.
        core::letMeHandleAllErrors(std::current_exception(), core::AppErrorHandler::currentStackTrace());
    }
}

#ifdef __GLIBC__
// A page that goes frees what it held (the store directory's 5,000 parsed stores, an answer's
// layout), and glibc keeps most freed pages in the process, between live blocks and in worker
// threads' heaps: after a navigation they go back to the system, so that a long session does not
// keep the peak of every page it opened (the store directory alone added some 10 MB a visit).
// Giving them back is the kernel's work on every page, under the lock of the GUI thread's own heap
// (some 30 ms for the 115 MB an agent chat with two long replies leaves behind): it waits for a
// second in which the window shows nothing new (no layout asked for, as a stream or a page being
// built asks, no input, no tick of the loop late) and at the latest for a minute after the last
// navigation, so that it does not take frames of a stream or a scroll.
class HeapTrim final : public QObject {
  public:
    explicit HeapTrim(QObject* parent) : QObject(parent) {
        _tick.setTimerType(Qt::PreciseTimer);
        _tick.setInterval(kTickMs);
        connect(&_tick, &QTimer::timeout, this, &HeapTrim::tick);
    }
    void navigated() {
        _sinceNavigation.start();
        _quiet.start();
        if (_tick.isActive()) return;
        _lastTick.start();
        _tick.start();
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::LayoutRequest:
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
                _quiet.start();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    static constexpr int kTickMs = 20, kLateMs = 4, kQuietMs = 1000, kLongestWaitMs = 60'000;
    void tick() {
        if (_lastTick.restart() > kTickMs + kLateMs) _quiet.start();
        if (_quiet.elapsed() < kQuietMs && _sinceNavigation.elapsed() < kLongestWaitMs) return;
        _tick.stop();
        qApp->removeEventFilter(this);
        ::malloc_trim(0);
    }
    QTimer _tick;
    QElapsedTimer _sinceNavigation, _quiet, _lastTick;
};
#endif

}  // namespace

std::optional<qlonglong> webViewTitleBarWindow(const QStringList& arguments) {
    const auto parsed = sidebar::WebViewTitleBarArguments::parse(arguments);
    return parsed ? std::optional(parsed->windowId) : std::nullopt;
}

std::optional<QString> connectorLinkOf(const QStringList& arguments) {
    for (QString a : arguments) {
        a = a.trimmed();
        if (a.size() >= 2 && a.startsWith(u'"') && a.endsWith(u'"')) a = a.mid(1, a.size() - 2);
        const qsizetype at = a.indexOf(QStringLiteral("myapp:"));
        if (at >= 0) return a.mid(at);
    }
    return std::nullopt;
}

StartTheApp::StartTheApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StartTheApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Scroll bars, menus and the menu bar drawn in the theme's colours (before the palette: a new
    // style brings its own), and before the pages are made: a style set later polishes every widget
    // of the page again.
    ui::installAppStyle();
    // The text font and the chosen theme, too, before the first page is built: set later, they
    // told every widget of it again (a theme change rebuilds the home page and the sidebar).
    ui::AppFonts::useForApplication();
    std::shared_ptr<core::ThemeCubit> cubit;
    if (locator().isRegistered<core::ThemeCubit>()) {
        cubit = locator().get<core::ThemeCubit>();
        // Widgets made before they are placed (pages, rows, dialogs) read the application theme,
        // and stock widgets under a style sheet and windows of their own (menus, pop-ups, tool
        // tips) the application palette: both are the chosen theme's.
        const auto apply = [](const core::ThemeRef& theme) {
            core::ThemeScope::setApplicationTheme(theme);
            QApplication::setPalette(ui::paletteFor(*theme));
            ui::repolishStyledWidgets();
        };
        apply(cubit->state().theme);
        _themes = cubit->stream().listen([apply](core::ThemeState s) { apply(s.theme); });
    }
    // The text styles follow the window's width: made inside the window (this root's parent when
    // it has one), they are the window's from the start, and its first resize keeps them.
    auto* theme = new ui::AppTheme(nullptr, this);
    auto* view = new RouterView(core::AppRouter::router());
    // Every routed page sits under the application-wide offline banner.
    auto* pages = new ui::GlobalInternetBannerListener(view);
    theme->setChild(new shimmer::ShimmerProvider(app_update::makeForceUpdateListener(pages)));
    // Made in the theme it follows, so that following it tells the pages nothing new.
    auto* scope = new core::ThemeScope(core::ThemeScope::applicationTheme(), theme);
    if (cubit) scope->follow(*cubit);
    // Outermost: a press outside the focused field ends its editing.
    layout->addWidget(new core::DismissKeyboard(scope));
    // A session that ends takes the dialogs open over the window along: what they show (a chat's
    // title, a share's addresses) is the signed-out person's, and their answers would act for
    // nobody. Those that hold the window for a step under way (blocking back) close themselves.
    _session =
        core::UserProvider::sessionEndStream().listen([self = QPointer<StartTheApp>(this)](std::monostate) {
            if (!self) return;
            QList<QPointer<ui::ModalRoute>> open;
            for (ui::ModalRoute* route : self->window()->findChildren<ui::ModalRoute*>())
                if (!route->options().blocksBack) open.prepend(route);  // the latest first
            for (const QPointer<ui::ModalRoute>& route : open)
                if (route && !route->isClosing()) route->close();
        });
#ifdef __GLIBC__
    auto* trim = new HeapTrim(this);
    connect(core::AppRouter::router(), &Router::locationChanged, trim, &HeapTrim::navigated);
#endif
}

StartTheApp::~StartTheApp() {
    _themes.cancel();
    _session.cancel();
}

bool StartTheApp::focusNextPrevChild(bool next) {
    // Qt also asks here when the focused control is hidden (a page left, a menu's trigger gone):
    // that is no Tab, and the next control in reading order (often a page's Back, which a later
    // Space would press) must not take the focus by itself. The root holds it until the next Tab.
    if (QWidget* focused = QApplication::focusWidget();
        focused && isAncestorOf(focused) && !focused->isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return sidebar::moveFocusInReadingOrder(window(), next);
}

void mainBloc(const QStringList& arguments, QMainWindow* window, MainOptions options) {
    try {
        if (const auto bar = sidebar::WebViewTitleBarArguments::parse(arguments)) {
            // A web-view sub-window's own title bar; nothing else of the application runs.
            window->setCentralWidget(
                new ui::AppTheme(new sidebar::WebViewTitleBar(*bar, defaultMessenger())));
            window->show();
            return;
        }
        core::AppInitialiser::bootSynchronous();
        F::setAppFlavor(Flavor::tovikProduction);
        if (const auto link = connectorLinkOf(arguments)) AppLinks::instance().deliver(*link);
        // The window and its menu bar are made under the application's style, not polished again
        // when the root view sets it.
        ui::installAppStyle();
        // The start-up begins before the window is set up: the stores wait for the keychain's
        // answer (a session bus to reach, the secret service's session to open), and the window and
        // its menu bar are made meanwhile. Its rest runs once both are done.
        auto started = bootstrapBlocApp(options.boot);
        sidebar::configureDesktopWindow(window, F::title());
        sidebar::installAppPlatformMenuBar(window);
        boot(window, std::move(started), std::move(options));
    } catch (...) {
        // Start-up stops where it failed; the window stays without its root view.
        core::letMeHandleAllErrors(std::current_exception(), core::AppErrorHandler::currentStackTrace());
    }
}

}  // namespace tovik::app
