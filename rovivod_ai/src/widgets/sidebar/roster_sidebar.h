// The left pane of the agent workspace: back, the Agents / Scheduler tabs, the chosen tab's body
// and the user tile with its settings and connect-apps entries. The agents tab filters the roster,
// loads more near its end and shows its empty and offline states; the scheduler tab lists the
// scheduled tasks with their status filter.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QAbstractButton;
#include <memory>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace tovik::ui {
class TovikInputField;
class TovikText;
}  // namespace tovik::ui

namespace tovik::rovivod_ai {

class AgentRosterFilterCubit;
class AgentTile;
class RosterPanelCubit;
class SchedulerPanel;
class RovivodAiBloc;

struct RosterSidebarInputs {
    QList<AgentItem> agents;
    QString selectedAgentId;
    bool thinking = false;  // the selected agent runs
    QSet<QString> thinkingIds;
    QSet<QString> needsInputIds;
    QSet<QString> completedIds;
    bool hasMoreAgents = false;
    bool isLoadingMoreAgents = false;
    bool offline = false;
    bool operator==(const RosterSidebarInputs&) const = default;
};

struct RosterSidebarActions {
    std::function<void(const AgentItem&)> onAgent;
    std::function<void()> onCreate;
    std::function<void()> onSettings;
    std::function<void()> onConnectApps;
    std::function<void()> onBack;
    std::function<void()> onLoadMore;
    std::function<QCoro::Task<void>()> onRetry;
};

// The user circle (initials, "G" for none) and the "Connect apps" pill.
class UserProfileTile : public QWidget {
    Q_OBJECT
  public:
    UserProfileTile(std::function<void()> onSettings, std::function<void()> onConnectApps,
                    std::optional<QColor> background, QWidget* parent = nullptr);
    ~UserProfileTile() override;
    QString circleText() const;
    void setBackground(std::optional<QColor> background);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::optional<QColor> _background;
    StreamSubscription _user;
    class UserCircle* _circle;
    QAbstractButton* _pill;
};

class AgentRosterSidebar : public QWidget {
    Q_OBJECT
  public:
    // `firstRun` builds the view shown for an empty roster (none: the plain empty text).
    AgentRosterSidebar(std::shared_ptr<RosterPanelCubit> roster, std::shared_ptr<RovivodAiBloc> bloc,
                       RosterSidebarActions actions, std::function<QWidget*()> firstRun = {},
                       std::optional<QColor> background = std::nullopt, QWidget* parent = nullptr);
    ~AgentRosterSidebar() override;

    void setInputs(const RosterSidebarInputs& inputs);
    // None: the surface colour, with a line above the user tile.
    void setBackground(std::optional<QColor> background);
    const RosterSidebarInputs& inputs() const { return _inputs; }

    AgentRosterFilterCubit& filter() const { return *_filter; }
    ui::TovikInputField* filterField() const { return _filterField; }
    QWidget* clearFilterIcon() const { return _clear; }
    QScrollArea* agentList() const { return _list; }
    // The rows on screen, in order.
    QList<AgentTile*> visibleTiles() const { return _shown; }
    // "list", "offline", "firstRun" or "empty".
    QString listState() const { return _listState; }
    QString emptyText() const;
    bool showsLoadMoreSpinner() const;
    SchedulerPanel* schedulerPanel() const { return _scheduler; }

  protected:
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The heading's colours, in the theme in effect.
    void restyleHeading();
    void renderTab();
    void renderList();
    void onScroll();

    std::shared_ptr<RosterPanelCubit> _roster;
    RosterSidebarActions _actions;
    std::function<QWidget*()> _firstRun;
    std::optional<QColor> _background;
    std::shared_ptr<AgentRosterFilterCubit> _filter;
    StreamSubscription _rosterSub;
    StreamSubscription _filterSub;
    RosterSidebarInputs _inputs;
    bool _wasLoadingMore = false;
    int _shownTab = -1;
    class RosterTabBar* _tabs;
    QStackedLayout* _stack;
    ui::TovikInputField* _filterField;
    QWidget* _clear;
    QScrollArea* _list;
    ui::TovikText* _heading = nullptr;
    ui::TovikText* _subheading = nullptr;
    QVBoxLayout* _rows;
    QWidget* _spinner;
    QStackedLayout* _listStack;
    QLabel* _empty = nullptr;
    QPointer<QWidget> _alternate;
    QString _listState;
    QHash<QString, AgentTile*> _tiles;
    QList<AgentTile*> _shown;
    SchedulerPanel* _scheduler;
    UserProfileTile* _userTile;
};

}  // namespace tovik::rovivod_ai
