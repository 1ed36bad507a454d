#pragma once
// The three navigation views beside or over the routed page: the resizable sidebar of wide
// windows, the 56 px rail that replaces it while the chrome is collapsed, and the full-size
// drawer of compact windows. They keep nothing but what they show; every tap goes to a callback.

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

// One widget for the three kinds; `rebuild` swaps its content for a new model.
class SidebarView : public QWidget {
    Q_OBJECT
  public:
    SidebarView(SidebarViewKind kind, SidebarCallbacks callbacks, QWidget* parent = nullptr);
    void setModel(const SidebarViewModel& model);
    const SidebarViewModel& model() const { return _model; }
    SidebarViewKind kind() const { return _kind; }

    // The labels of the tiles shown, in order (for tests and screenshots).
    QStringList destinationLabels() const;

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void rebuild();
    void rebuildDrawer();  // sidebar_drawer.cpp
    QWidget* historyShimmer(int rows);
    QWidget* historyRow(const SidebarHistoryEntry& entry, bool selected);
    SidebarViewKind _kind;
    SidebarCallbacks _callbacks;
    SidebarViewModel _model;
    QWidget* _content = nullptr;
    bool _restylePending = false;
};

}  // namespace tovik::sidebar
