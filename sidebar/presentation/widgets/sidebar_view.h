#pragma once
// What the three navigation views beside or over the routed page share: the model they show, the
// callbacks their taps go to, and the view they are built on (AppSidebar, AppNavigationRail and
// SidebarDrawer). They keep nothing but what they show; every tap goes to a callback.

#include "sidebar/presentation/widgets/sidebar_catalog.h"

#include <QWidget>

#include <functional>

namespace tovik::sidebar {

struct SidebarViewModel {
    SidebarAccount account;
    QList<SidebarHistoryGroup> historyGroups;
    bool historyLoading = false;
    bool historyLoadingMore = false;
    bool historyHasMore = false;  // more conversations can be shown
    std::optional<QString> coinsBadge;
    VisibilitySwitch visibility;
    QString selectedDestination;
    QString selectedHistory;
};

struct SidebarCallbacks {
    std::function<void(const QString&)> onDestination;
    std::function<void(const QString&)> onHistory;
    std::function<void(const SidebarHistoryEntry&, SidebarHistoryAction)> onHistoryAction;
    std::function<void()> onAccountTap;  // the account menu's "Settings"
    std::function<void()> onSignOut;     // the account menu's "Sign out"
    std::function<void()> onViewAllHistory;
    std::function<void()> onLoadMoreHistory;
    std::function<void(double)> onResize;  // sidebar only
    std::function<void()> onClose;         // drawer only
    std::function<void()> onExpand;        // rail only: back to the sidebar
};

enum class SidebarViewKind { sidebar, rail, drawer };

// The entries of the account tile's menu, by their values.
enum class SidebarAccountAction { settings, signOut };

// The base of the three views: a new model rebuilds the content, a change of theme rebuilds it
// in the new colours, and the surface is painted behind it (with a right border beside the page).
class SidebarView : public QWidget {
    Q_OBJECT
  public:
    void setModel(const SidebarViewModel& model);
    const SidebarViewModel& model() const { return _model; }
    SidebarViewKind kind() const { return _kind; }

    // The labels of the tiles shown, in order (for tests and screenshots).
    QStringList destinationLabels() const;
    void setVisible(bool visible) override;

  protected:
    SidebarView(SidebarViewKind kind, SidebarCallbacks callbacks, QWidget* parent);
    // Replaces `_content` by one built from `_model`; each view calls it once it is constructed.
    virtual void rebuild() = 0;
    // Its content is built when it first shows, gets a model or is polished: not for the
    // default model a setModel follows at once, nor at all while it is hidden on purpose.
    void buildWhenShown() { _stale = true; }
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    // Placeholder rows while the history loads.
    static QWidget* historyShimmer(int rows);

    SidebarCallbacks _callbacks;
    SidebarViewModel _model;
    QWidget* _content = nullptr;

  private:
    // rebuild(), with the menu the person has open (the account's or a conversation's) open again
    // in the new content: the rebuild deletes its button, and with it the menu.
    void rebuildKeepingMenu();
    void reopenMenuSoon(int tries);

    SidebarViewKind _kind;
    bool _stale = false;  // a model came while the view was hidden on purpose
    QString _menuToReopen;  // the open menu a rebuild closed, by its key
    bool _menuHadFocus = false;  // whether that menu held its window's focus
};

// The view of `kind`: an AppSidebar, an AppNavigationRail or a SidebarDrawer.
SidebarView* makeSidebarView(SidebarViewKind kind, SidebarCallbacks callbacks, QWidget* parent = nullptr);

}  // namespace tovik::sidebar
