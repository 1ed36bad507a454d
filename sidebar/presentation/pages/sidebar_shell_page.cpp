/*
 * Lays a page beside a sidebar or rail on wide windows, and under a sliding drawer of the window's
 * own width on narrow ones. Input, session and location changes go through refreshViews, which
 * hands one model to both the navigation view and the drawer and then calls relayout; resizes,
 * drags and animation steps go to relayout directly. The drawer's place is a fraction from 0
 * (shut) to 1 (open), moved either by a drag or by the animation. The collapsed flag is shared by
 * the shells, which enter themselves in a list and are told through it when the flag changes.
 */
#include "sidebar/presentation/pages/sidebar_shell_page.h"

#include "sidebar/presentation/widgets/sidebar_drawer.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "features/auth/auth_registration.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantAnimation>

#include <algorithm>

namespace tovik::sidebar {
namespace {

struct Chrome {
    bool collapsed = false;
    // The rail was chosen because the page beside the sidebar had less than a wide page's room:
    // once a wider window gives it that room, the sidebar comes back.
    bool forRoom = false;
    // An entry turns null when its shell is destroyed, so the loops test each one before use.
    QList<QPointer<SidebarShellPage>> shells;
};

// Built at first use, so it does not depend on the order in which static objects are set up.
Chrome& chrome() {
    static Chrome c;
    return c;
}

constexpr int kPanelMs = 280;
constexpr int kCompactBelow = 600;  // window (or page) widths below this are compact

}  // namespace

// "/answer" without a chatId, or with a blank one, counts as a new chat; with one it gives "",
// because then a conversation is selected instead. Paths must match exactly: "/space?x=1" gives
// "space", "/space/1" gives "".
QString destinationOfLocation(const QString& location) {
    const QUrl url(location);
    const QString path = url.path();
    if (path == QLatin1String("/home")) return QStringLiteral("new_chat");
    if (path == QLatin1String("/answer"))
        return QUrlQuery(url).queryItemValue(QStringLiteral("chatId"), QUrl::FullyDecoded).trimmed().isEmpty()
                   ? QStringLiteral("new_chat")
                   : QString();
    static const QHash<QString, QString> byPath{{"/library", "library"},  {"/space", "space"},
                                                {"/explore-gpt", "gpts"}, {"/coins", "coins"},
                                                {"/deals", "deals"},      {"/stock", "stock"}};
    return byPath.value(path);
}

// The reverse of the table above. "rovivod_ai" has no entry because onDestination handles it
// before it looks here.
QString routeOfDestination(const QString& id) {
    static const QHash<QString, QString> routes{
        {"new_chat", "/home"},   {"gpts", "/explore-gpt"}, {"coins", "/coins"}, {"space", "/space"},
        {"library", "/library"}, {"stock", "/stock"},      {"deals", "/deals"}};
    return routes.value(id);
}

// The upper limit leaves the page 480 px where it can: a window of 800 allows 320, one of 1000 is
// held at 340, one of 700 at 280. The limit never falls below 280, as std::clamp needs its bounds
// in order, so a stored 330 shows as 320 in a window of 800.
double clampSidebarWidth(double stored, double windowWidth) {
    const double largest = std::clamp(windowWidth - 480, 280.0, 340.0);
    return std::clamp(stored, 280.0, largest);
}

bool SidebarShellPage::chromeCollapsed() {
    return chrome().collapsed;
}

void SidebarShellPage::toggleChrome() {
    Chrome& c = chrome();
    c.collapsed = !c.collapsed;
    c.forRoom = false;
    // forRoom has to be settled before the shells are told, since their relayout reads it. At a
    // sidebar of 280 a window of 800 leaves 520 and sets it; one of 900 leaves 620 and does not,
    // so that rail stays when the window grows.
    if (c.collapsed)
        for (const auto& shell : c.shells)
            if (shell && shell->isVisible() && !shell->_compact &&
                shell->pageRoomBesideSidebar() < kCompactBelow)
                c.forRoom = true;
    for (const auto& shell : c.shells)
        if (shell) shell->onChromeChanged();
}

// forRoom is cleared even when the flag already has the wanted value, so that a collapse asked for
// here is not undone by a wider window.
void SidebarShellPage::setChromeCollapsed(bool collapsed) {
    Chrome& c = chrome();
    c.forRoom = false;
    if (c.collapsed == collapsed) return;
    c.collapsed = collapsed;
    for (const auto& shell : c.shells)
        if (shell) shell->onChromeChanged();
}

// Measures against the full sidebar even while the rail is shown, which tells relayout whether the
// sidebar would fit again.
int SidebarShellPage::pageRoomBesideSidebar() const {
    return width() - int(clampSidebarWidth(_width, width()));
}

// The page's recognizer lets a signed-in user drag rightward to open, and leftward only once the
// panel is partly out. The drawer's one needs neither check, as it takes leftward drags alone. The
// navigation, scrim, drawer and animation must all exist before the first refreshViews, which uses
// them without null checks.
SidebarShellPage::SidebarShellPage(QWidget* child, SidebarShellInput input, QWidget* parent)
    : QWidget(parent),
      _child(child),
      _input(std::move(input)),
      _pageGestures({[this] { return signedIn(); }, [this] { return _panel > 0; }, false,
                     [this](double d) { dragPanel(d); }, [this](double v) { settlePanel(v); }}),
      _panelGestures(
          {{}, {}, true, [this](double d) { dragPanel(d); }, [this](double v) { settlePanel(v); }}) {
    setObjectName(QStringLiteral("SidebarShellPage"));
    _rail = chrome().collapsed;
    chrome().shells.append(this);
    _child->setParent(this);
    // Drags may start on any widget of the page or the drawer.
    qApp->installEventFilter(this);
    SidebarCallbacks callbacks;
    callbacks.onDestination = [this](const QString& id) { onDestination(id); };
    callbacks.onHistory = [this](const QString& chatId) {
        // A destination and a conversation are never selected together, so choosing one clears the
        // other.
        _selectedDestination.clear();
        _selectedHistory = chatId;
        closePanel();
        if (_input.onOpenHistory) _input.onOpenHistory(chatId);
        refreshViews();
    };
    callbacks.onHistoryAction = [this](const SidebarHistoryEntry& e, SidebarHistoryAction a) {
        if (_input.onHistoryAction) _input.onHistoryAction(e, a);
    };
    callbacks.onAccountTap = [this] {
        if (_compact) closePanel();
        if (_input.navigate) _input.navigate(QStringLiteral("/settings-main"), true);
    };
    callbacks.onSignOut = [this] {
        if (_compact) closePanel();
        signOut();
    };
    callbacks.onViewAllHistory = [this] {
        closePanel();
        if (_input.onViewAllHistory) _input.onViewAllHistory();
    };
    callbacks.onLoadMoreHistory = [this] {
        if (_input.onLoadMoreHistory) _input.onLoadMoreHistory();
    };
    // Needs no shell of its own: the flag is shared, and the change reaches every listed shell.
    callbacks.onExpand = [] { setChromeCollapsed(false); };
    // The copy is taken before onResize is added, so the drawer gets a close action and no
    // resizing, and the wide view the opposite.
    SidebarCallbacks drawerCallbacks = callbacks;
    drawerCallbacks.onClose = [this] { closePanel(); };
    callbacks.onResize = [this](double dx) { resizeSidebar(dx); };
    // Kept because relayout builds a new navigation view with them whenever sidebar and rail
    // change places.
    _callbacks = callbacks;
    _navigation = makeSidebarView(_rail ? SidebarViewKind::rail : SidebarViewKind::sidebar, callbacks, this);
    // Signed out there is no sidebar: it is built when a sign-in shows it.
    if (!signedIn()) _navigation->hide();
    _scrim = new QWidget(this);
    _scrim->hide();
    _drawer = new SidebarDrawer(drawerCallbacks, this);
    _drawer->hide();
    _animation = new QVariantAnimation(this);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setPanel(v.toDouble()); });
    // The panel counts as shown until this clears the flag, so the closing relayout is what hides
    // the drawer and the scrim at 0.
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        _animating = false;
        relayout();
    });
    if (!_input.navigate)
        _input.navigate = [](const QString& location, bool push) {
            if (auto* router = core::AppRouter::router()) {
                if (push)
                    router->push(location);
                else
                    router->go(location);
            }
        };
    // The selection follows the location however it changed (menu, keys, a page's own way back).
    if (auto* router = core::AppRouter::router())
        connect(router, &Router::locationChanged, this,
                [this](const QString& location) { followLocation(location); });
    refreshViews();
    // A click on the shell takes the focus from a field (Escape then closes the drawer); Tab
    // passes it by.
    setFocusPolicy(Qt::ClickFocus);
    // The sidebar comes and goes with the session.
    QPointer<SidebarShellPage> self(this);
    _session = core::UserProvider::authStateStream().listen([self](bool) {
        if (!self) return;
        // The relayout that follows hides the drawer at once for a guest, while the page slides
        // back with the animation.
        if (!self->signedIn()) self->closePanel();
        self->refreshViews();
    });
}

SidebarShellPage::~SidebarShellPage() {
    _session.cancel();
    // The list outlives the shells, so each takes its own entry out.
    chrome().shells.removeAll(QPointer<SidebarShellPage>(this));
}

void SidebarShellPage::setInput(SidebarShellInput input) {
    // The router default is installed only in the constructor; an input without navigate therefore
    // keeps the earlier one, copied before the move replaces it.
    auto navigate = _input.navigate;
    _input = std::move(input);
    if (!_input.navigate) _input.navigate = navigate;
    refreshViews();
}

bool SidebarShellPage::signedIn() const {
    return _input.signedIn ? _input.signedIn() : core::UserProvider::isLoggedIn();
}

QString SidebarShellPage::location() const {
    if (_input.location) return _input.location();
    auto* router = core::AppRouter::router();
    return router ? router->location() : QString();
}

// "/answer?chatId=42" selects conversation 42 and clears the destination, "/home" selects
// "new_chat" and clears the conversation, and "/settings-main" matches neither and changes
// nothing.
void SidebarShellPage::followLocation(const QString& location) {
    const QUrl url(location);
    const QString chatId =
        url.path() == QLatin1String("/answer")
            ? QUrlQuery(url).queryItemValue(QStringLiteral("chatId"), QUrl::FullyDecoded).trimmed()
            : QString();
    const QString destination = destinationOfLocation(location);
    if (!chatId.isEmpty()) {
        _selectedDestination.clear();
        _selectedHistory = chatId;
    } else if (!destination.isEmpty()) {
        _selectedDestination = destination;
        _selectedHistory.clear();
    } else {
        return;  // a pushed page over the shell keeps what the sidebar shows
    }
    refreshViews();
}

void SidebarShellPage::refreshViews() {
    SidebarViewModel model;
    model.account = _input.accountOf ? _input.accountOf() : _input.account;
    model.historyGroups = _input.historyGroups;
    model.historyLoading = _input.historyLoading;
    model.historyLoadingMore = _input.historyLoadingMore;
    model.historyHasMore = _input.historyHasMore;
    model.coinsBadge = _input.coinsBadge;
    model.visibility = _input.visibility;
    // The current location wins over the remembered destination, which counts only where the
    // location names none, as under a pushed page.
    const QString fromLocation = destinationOfLocation(location());
    model.selectedDestination = fromLocation.isEmpty() ? _selectedDestination : fromLocation;
    model.selectedHistory = _selectedHistory;
    // Both views get the model, though at most one is visible, so that crossing the compact width
    // needs no further refresh.
    _navigation->setModel(model);
    _drawer->setModel(model);
    relayout();
}

void SidebarShellPage::relayout() {
    const int w = width(), h = height();
    const bool compact = w < kCompactBelow;
    if (compact != _compact) {
        _compact = compact;
        if (!compact && _panel > 0) {
            // A drawer left open when the window grew is shut, without animation.
            _animation->stop();
            _animating = false;
            _panel = 0;
        }
    }
    const bool in = signedIn();
    // With a sidebar of 280 the rail gives way from a width of 880 on. The call clears _rail and
    // lays this shell out again from within, so the outer pass has to stop here.
    if (!compact && _rail && chrome().forRoom && pageRoomBesideSidebar() >= kCompactBelow) {
        setChromeCollapsed(false);  // every shell, this one included, lays itself out again
        return;
    }
    if (!compact) {
        const bool rail = _rail;
        if ((_navigation->kind() == SidebarViewKind::rail) != rail) {
            // The new view has no model yet. refreshViews supplies it and calls relayout again,
            // which finds the kinds equal and goes on to the geometry, so the nesting ends after
            // one round.
            delete _navigation;
            _navigation =
                makeSidebarView(rail ? SidebarViewKind::rail : SidebarViewKind::sidebar, _callbacks, this);
            _navigation->show();
            refreshViews();
            return;
        }
        // A guest's width of 0 gives the page the whole window; 56 is the rail's fixed width.
        const int navWidth = !in ? 0 : rail ? 56 : int(clampSidebarWidth(_width, w));
        _navigation->setVisible(in);
        _navigation->setGeometry(0, 0, navWidth, h);
        _child->setGeometry(navWidth, 0, w - navWidth, h);
        _drawer->hide();
        _scrim->hide();
        return;
    }
    _navigation->hide();
    // Page and drawer move as one strip: at 0.25 in a window of 400 the page starts at 100 and the
    // drawer spans -300 to 100. At 1 the drawer fills the window.
    const int shift = int(_panel * w);
    _child->setGeometry(shift, 0, w, h);
    const bool shown = in && isPanelShown();
    _scrim->setVisible(isPanelShown());
    _scrim->setGeometry(shift, 0, w, h);
    // The order of the two raises matters: the scrim has to cover the page, and the drawer has to
    // lie over the scrim.
    _scrim->raise();
    _drawer->setVisible(shown);
    _drawer->setGeometry(shift - w, 0, w, h);
    _drawer->raise();
}

void SidebarShellPage::resizeEvent(QResizeEvent*) {
    relayout();
}

void SidebarShellPage::onDestination(const QString& id) {
    // This page is pushed over the shell, so the sidebar's selection is left alone.
    if (id == QLatin1String("rovivod_ai")) {
        closePanel();
        if (_input.navigate) _input.navigate(QStringLiteral("/rovivod-ai"), true);
        return;
    }
    _selectedDestination = id;
    _selectedHistory.clear();
    closePanel();
    const QString route = routeOfDestination(id);
    // The second argument is push: a narrow window puts the route on top of the current page, a
    // wide one goes to it.
    if (!route.isEmpty() && _input.navigate) _input.navigate(route, width() < 600);
    refreshViews();
}

void SidebarShellPage::setPanel(double value) {
    _panel = std::clamp(value, 0.0, 1.0);
    relayout();
}

// Starts from wherever the panel stands, so a change of direction midway does not jump. The time
// shrinks with the distance: from 0.75 down to 0 takes 210 ms of the full 280.
void SidebarShellPage::animatePanelTo(double target) {
    _animation->stop();
    const double distance = std::abs(target - _panel);
    if (distance == 0) return;
    // Set before the start, so that isPanelShown already holds at the first step, when an opening
    // panel is still at 0.
    _animating = true;
    _animation->setStartValue(_panel);
    _animation->setEndValue(target);
    _animation->setDuration(std::max(1, int(kPanelMs * distance)));
    _animation->start();
}

// Does nothing at 0, so callers need not ask whether a drawer is open.
void SidebarShellPage::closePanel() {
    if (_panel != 0) animatePanelTo(0);
}

// Below the middle it opens, from 0.5 on it closes. For a guest it can only close.
void SidebarShellPage::togglePanel() {
    if (!signedIn()) return closePanel();
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    animatePanelTo(_panel < 0.5 ? 1 : 0);
}

// Turns pixels into a share of the width: 40 px in a window of 400 adds 0.1, and setPanel holds
// the sum between 0 and 1. The width test also guards the division.
void SidebarShellPage::dragPanel(double delta) {
    if (!signedIn() || width() <= 0) return;
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    _animation->stop();
    // Stopping an animation midway does not emit finished, so the flag has to be cleared here.
    _animating = false;
    setPanel(_panel + delta / width());
}

void SidebarShellPage::settlePanel(double velocity) {
    if (!signedIn()) return closePanel();
    animatePanelTo(settlesOpen(velocity, _panel) ? 1 : 0);
}

void SidebarShellPage::resizeSidebar(double dx) {
    const double largest = std::clamp(width() - 480.0, 280.0, 340.0);
    // The clamped value is what is stored, so dragging past a limit builds up no excess to be
    // dragged back first. The limits are those of clampSidebarWidth.
    _width = std::clamp(_width + dx, 280.0, largest);
    relayout();
}

void SidebarShellPage::signOut() {
    auto run =
        _input.signOut ? _input.signOut : std::function<QCoro::Task<bool>(QWidget*)>(auth::signOutOfAccount);
    // The lambda is a coroutine and captures nothing: its parameters live in the coroutine's
    // frame, whereas captures would go with the temporary lambda at the first suspension. The step
    // home uses the copied navigate and not the shell, and is skipped when the sign-out returns
    // false.
    [](QPointer<SidebarShellPage> self, std::function<QCoro::Task<bool>(QWidget*)> run,
       std::function<void(const QString&, bool)> navigate) -> QCoro::Task<void> {
        const bool signedOut = co_await run(self.data());
        if (signedOut && navigate) navigate(QStringLiteral("/home"), false);
    }(QPointer<SidebarShellPage>(this), std::move(run), _input.navigate);
}

// A drawer still sliding shut counts as shown, so a second back request during the slide is taken
// too.
bool SidebarShellPage::handleBack() {
    if (!isPanelShown()) return false;
    closePanel();
    return true;
}

void SidebarShellPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        if (handleBack()) return;
    }
    QWidget::keyPressEvent(e);
}

// On a narrow window a change of the flag works the drawer; on a wide one it swaps sidebar and
// rail.
void SidebarShellPage::onChromeChanged() {
    if (_writingChrome) return;
    if (_compact) {
        togglePanel();
        // The wide layout's choice stays as it was.
        _writingChrome = true;
        chrome().collapsed = _rail;
        _writingChrome = false;
        return;
    }
    if (chrome().collapsed != _rail) {
        _rail = chrome().collapsed;
        relayout();
    }
}

bool SidebarShellPage::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees every event of the application; only the mouse's press, move and release
    // matter here, so nothing else touches the receiver (which may be half made, or one of the web
    // engine's objects built without type information).
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isVisible()) return QWidget::eventFilter(watched, event);
    // The filter is installed on the application, so widgets outside this shell's page and drawer
    // have to be told apart here.
    const bool onPage = widget == _child || _child->isAncestorOf(widget);
    const bool onPanel = widget == _drawer || _drawer->isAncestorOf(widget);
    if (widget == _scrim && event->type() == QEvent::MouseButtonRelease) {
        closePanel();
        return true;
    }
    if (!_compact || (!onPage && !onPanel)) return QWidget::eventFilter(watched, event);
    // The opening swipe exists on "/home" only; the drawer can always be swiped shut.
    if (onPage && QUrl(location()).path() != QLatin1String("/home"))
        return QWidget::eventFilter(watched, event);
    HorizontalSlideRecognizer& r = onPanel ? _panelGestures : _pageGestures;
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return QWidget::eventFilter(watched, event);
    const qint64 t = qint64(mouse->timestamp());
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Global positions are needed because the page and the drawer move with the drag,
            // which would shift positions local to them.
            r.down(mouse->globalPosition(), t);
            break;
        case QEvent::MouseMove:
            // Once the drag is claimed its moves are swallowed, so the widget under the pointer
            // does not act on them as well. Until then they pass through, and a plain click works
            // as usual.
            if (r.isTracking() &&
                r.move(mouse->globalPosition(), t) == HorizontalSlideRecognizer::Verdict::accepted)
                return true;
            break;
        case QEvent::MouseButtonRelease:
            // Asked before up(), which clears the accepted state. The release that ends a drag is
            // swallowed, so it does not click the widget below.
            if (r.isAccepted()) {
                r.up();
                return true;
            }
            r.up();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tovik::sidebar
