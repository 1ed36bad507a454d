// The agent workspace: the roster of agents and schedules at the left; beside it the chat of the
// selected agent (header, feed, composer) or, on the scheduler tab, the selected schedule with
// its side panel. Compact below 600 wide (the roster, or the open chat alone), expanded from 600.
// It owns the roster panel and connector state holders for its lifetime and turns every control
// into an event of RovivodAiBloc or a call on one of them.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/views/workspace_browser.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;
class QHBoxLayout;
class QVBoxLayout;
class QTimer;

namespace tovik::rovivod_ai {

namespace chat {
class ChatFeed;
class MessageComposer;
}  // namespace chat

class AgentConnectorCatalog;
class AgentRosterSidebar;
class ConnectorsCubit;
class RosterPanelCubit;
class ScheduleDetailView;
class ScheduleSidePanel;
class AgentChatHeader;
class AgentWorkspaceRightPanel;
class AgentBrowserLivePanel;
class ChatForegroundBinder;
class NarrowPaneSwap;
class OutlinedBox;
namespace browser_pane {
class AgentWebBrowserPanel;
}
struct RosterPanelState;

class OperatorWorkspaceView : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::function<void()> onBack;
        // True when the app ended up connected; reports its own errors.
        std::function<QCoro::Task<bool>(AgentConnectApp)> connectApp;
        std::shared_ptr<AgentConnectorCatalog> catalog;
        // Shown once, the first time the workspace loads (tests turn it off).
        bool showIntroduction = true;
        // The agent's browser beside the chat; none: no browser pane.
        std::optional<AgentWorkspaceBrowser> browser;
        // The time the roster's due timer reads (tests move it); none: the system's.
        std::function<QDateTime()> rosterNow;
    };
    OperatorWorkspaceView(std::shared_ptr<RovivodAiBloc> bloc, Options options, QWidget* parent = nullptr);
    ~OperatorWorkspaceView() override;

    RovivodAiBloc& bloc() const { return *_bloc; }
    RosterPanelCubit& roster() const { return *_roster; }
    ConnectorsCubit* connectors() const { return _connectors.get(); }
    bool isCompact() const { return _compact; }
    // "loading", "failure", "offline", "chat", "firstRun", "schedules" or "roster".
    QString shownArea() const { return _area; }
    AgentRosterSidebar* sidebar() const { return _sidebar; }
    chat::ChatFeed* feed() const { return _feed; }
    chat::MessageComposer* composer() const { return _composer; }
    ScheduleSidePanel* sidePanel() const { return _sidePanel; }
    ScheduleDetailView* detailView() const { return _detail; }
    AgentChatHeader* header() const { return _header; }
    AgentWorkspaceRightPanel* rightPanel() const { return _rightPanel; }
    browser_pane::AgentWebBrowserPanel* browserPane() const { return _pane; }
    const ChatForegroundBinder* foregroundBinder() const { return _binder; }

    // The dialogs the controls open (public so that tests can drive them).
    QCoro::Task<void> openCreateDialog();
    QCoro::Task<void> openEditDialog();
    QCoro::Task<void> openSettings(bool connectorsTab);
    QCoro::Task<void> handleConnectApp(QString messageId, AgentConnectApp app);

  protected:
    bool event(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The chat pane's and message column's fills, in the theme in effect.
    void restylePanes();
    void onBloc(const RovivodAiState& state);
    void keepARefusedDraft(const RovivodAiLoaded& state);
    void onRoster(const RosterPanelState& state);
    void render();
    void renderPages();
    void arrange();
    void arrangeAreas();
    // A foreground binder exactly while a chat column is on screen.
    void bindForeground();
    void renderChat(const RovivodAiLoaded& s);
    void arrangeChatArea();
    bool browserShown() const;
    void dispatchScheduleRefresh();
    void triggerBurst(const QString& agentId);
    void leave();
    void maybeShowIntro();

    std::shared_ptr<RovivodAiBloc> _bloc;
    Options _options;
    std::shared_ptr<RosterPanelCubit> _roster;
    std::shared_ptr<ConnectorsCubit> _connectors;
    StreamSubscription _blocSub;
    StreamSubscription _rosterSub;
    std::optional<RovivodAiLoaded> _last;
    bool _compact = false;
    bool _built = false;
    bool _introChecked = false;
    QString _area;
    int _lastDueTick = 0;
    int _lastCaughtUpTick = 0;
    int _lastReloadTick = 0;
    std::optional<QString> _lastSelectedAgent;
    int _lastToastTrigger = 0;
    // The composer's last send, until the engine takes it (the conversation grows) or refuses it
    // offline (the offline notice, nothing added).
    struct SentDraft {
        QString agentId;
        QString text;
        QStringList files;
        int toastTrigger = 0;
        qsizetype messages = 0;
    };
    std::optional<SentDraft> _sentDraft;
    qsizetype _lastTasksIdentity = 0;
    std::optional<QString> _burstAgentId;
    QTimer* _burst;

    QStackedLayout* _pages;
    QWidget* _loadingPage = nullptr;
    QWidget* _failurePage = nullptr;
    QWidget* _loadedPage;
    QHBoxLayout* _row;
    AgentRosterSidebar* _sidebar;
    QWidget* _work;
    QStackedLayout* _workStack;
    QWidget* _chatPage;
    QWidget* _chatArea;
    OutlinedBox* _chatPane;
    QWidget* _chatHost;
    OutlinedBox* _messages;
    AgentChatHeader* _header;
    chat::ChatFeed* _feed;
    chat::MessageComposer* _composer;
    AgentWorkspaceRightPanel* _rightPanel;
    AgentBrowserLivePanel* _live;
    ChatForegroundBinder* _binder = nullptr;
    browser_pane::AgentWebBrowserPanel* _pane = nullptr;
    NarrowPaneSwap* _swap = nullptr;
    StreamSubscription _browserSub;
    std::optional<QString> _screenshot;
    std::optional<bool> _wasWide;
    QWidget* _schedulesPane;
    ScheduleDetailView* _detail;
    ScheduleSidePanel* _sidePanel;
    QWidget* _emptyPane;
    QPointer<QWidget> _emptyContent;
};

}  // namespace tovik::rovivod_ai
