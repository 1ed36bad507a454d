#pragma once
// The frame around every page of the shell route: a permanent sidebar (or the rail while the chrome
// is collapsed) on windows of 600 px and more, a swipe drawer over the page below that. Only a
// signed-in user has them; a guest sees the page alone.

#include "platform/async/stream_subscription.h"
#include "sidebar/presentation/widgets/horizontal_slide_recognizer.h"
#include "sidebar/presentation/widgets/sidebar_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tovik::sidebar {

struct SidebarShellInput {
    SidebarAccount account;
    std::function<SidebarAccount()> accountOf;  // when set, read again whenever the session changes
    QList<SidebarHistoryGroup> historyGroups;
    bool historyLoading = false;
    bool historyLoadingMore = false;
    bool historyHasMore = false;
    std::function<void(const SidebarHistoryEntry&, SidebarHistoryAction)> onHistoryAction;
    std::optional<QString> coinsBadge;
    std::function<void(const QString&)> onOpenHistory;
    std::function<void()> onViewAllHistory;
    std::function<void()> onLoadMoreHistory;
    VisibilitySwitch visibility;
    std::function<bool()> signedIn;                           // default: the session's flag
    std::function<QString()> location;                        // default: the router's current location
    std::function<void(const QString&, bool push)> navigate;  // default: the router
    std::function<QCoro::Task<bool>(QWidget*)> signOut;       // default: the accounts' sign-out
};

// The destination id the location selects, or "" for none.
QString destinationOfLocation(const QString& location);
// The route of a destination id ("" for none).
QString routeOfDestination(const QString& id);
// The sidebar width shown for a stored width at a window width.
double clampSidebarWidth(double stored, double windowWidth);

class SidebarShellPage : public QWidget {
    Q_OBJECT
  public:
    SidebarShellPage(QWidget* child, SidebarShellInput input, QWidget* parent = nullptr);
    ~SidebarShellPage() override;

    void setInput(SidebarShellInput input);
    QWidget* child() const { return _child; }
    bool isCompact() const { return _compact; }
    bool showsRail() const { return _rail; }
    double panel() const { return _panel; }
    bool isPanelShown() const { return _panel > 0 || _animating; }
    double sidebarWidth() const { return _width; }
    SidebarView* navigation() const { return _navigation; }
    SidebarView* drawer() const { return _drawer; }

    void onDestination(const QString& id);
    void togglePanel();
    void closePanel();
    void dragPanel(double delta);
    void settlePanel(double velocity);
    void resizeSidebar(double dx);
    // The account menu's "Sign out": once the session ended, home (without the sidebar).
    void signOut();
    // A back request: true when it was taken to close the drawer.
    bool handleBack();

    // The collapsed flag shared by every shell (in memory only; each start begins with the sidebar).
    // A rail chosen while the page beside the sidebar was narrower than a wide page gives way to
    // the sidebar again once the window is wide enough for both; the rail's own button too.
    static bool chromeCollapsed();
    static void toggleChrome();
    static void setChromeCollapsed(bool collapsed);

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    int pageRoomBesideSidebar() const;
    void relayout();
    void refreshViews();
    void animatePanelTo(double target);
    void setPanel(double value);
    bool signedIn() const;
    QString location() const;
    void followLocation(const QString& location);
    void onChromeChanged();

    QWidget* _child;
    SidebarShellInput _input;
    SidebarCallbacks _callbacks;
    SidebarView* _navigation = nullptr;
    SidebarView* _drawer = nullptr;
    QWidget* _scrim = nullptr;
    QVariantAnimation* _animation = nullptr;
    HorizontalSlideRecognizer _pageGestures;
    HorizontalSlideRecognizer _panelGestures;
    QString _selectedDestination, _selectedHistory;
    double _panel = 0;
    bool _animating = false;
    double _width = 280;
    bool _rail = false;
    bool _compact = false;
    bool _writingChrome = false;
    StreamSubscription _session;
};

}  // namespace tovik::sidebar
