// The agent route until the workspace screen exists: the roster beside the chat area of the
// selected agent, bound to RovivodAiBloc. The chat area is the chat header over the chat column
// (feed and composer) with, from 760 px, the browser pane beside it while the agent's browser is
// open and the right panel otherwise; below 760 px the chat and the browser share one pane.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/widgets/browser/browser_viewport.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace tovik::rovivod_ai::chat {
class ChatFeed;
class MessageComposer;
}  // namespace tovik::rovivod_ai::chat

namespace tovik::rovivod_ai {

class AgentTile;
class AgentChatHeader;
class AgentWorkspaceRightPanel;
class AgentBrowserLivePanel;
class BrowserPanelCubit;
class ChatForegroundBinder;
class NarrowPaneSwap;
namespace browser_pane {
class AgentWebBrowserPanel;
}

// The browser behind the frame: its state holder and what the pane needs around it.
struct AgentChatFrameBrowser {
    std::shared_ptr<BrowserPanelCubit> cubit;
    browser_pane::BrowserPaneEnvironment environment;
};

// The application's browser: the registered state holder and session manager, the native view.
AgentChatFrameBrowser appChatFrameBrowser();

class AgentChatFrame : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWideChatArea = 760;

    explicit AgentChatFrame(std::shared_ptr<RovivodAiBloc> bloc, QWidget* parent = nullptr);
    AgentChatFrame(std::shared_ptr<RovivodAiBloc> bloc, std::optional<AgentChatFrameBrowser> browser,
                   QWidget* parent = nullptr);
    ~AgentChatFrame() override;
    chat::ChatFeed* feed() const { return _feed; }
    chat::MessageComposer* composer() const { return _composer; }
    AgentChatHeader* header() const { return _header; }
    AgentWorkspaceRightPanel* rightPanel() const { return _rightPanel; }
    browser_pane::AgentWebBrowserPanel* browserPane() const { return _pane; }
    NarrowPaneSwap* narrowSwap() const { return _swap; }
    AgentBrowserLivePanel* livePanel() const { return _live; }
    ChatForegroundBinder* foregroundBinder() const { return _binder; }
    // The roster rows, in roster order.
    QList<AgentTile*> rosterTiles() const { return _tiles; }
    // True while the chat area is wide enough for the pane beside the chat.
    bool isWide() const;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

  private:
    // The roster's and panes' colours, again at each theme switch.
    void restyle();
    void render(const RovivodAiState& state);
    void renderRoster(const RovivodAiLoaded& state);
    void maybeLoadMoreAgents();
    void openLink(const QString& url, const QString& label, const QList<AgentArtifact>& artifacts);
    void arrangeChatArea();
    bool browserShown() const;

    std::shared_ptr<RovivodAiBloc> _bloc;
    std::optional<AgentChatFrameBrowser> _browser;
    StreamSubscription _sub;
    StreamSubscription _browserSub;
    QScrollArea* _roster;
    QVBoxLayout* _rosterList;
    // Rows are kept by agent id, so that an avatar's thinking ends in its burst.
    QHash<QString, AgentTile*> _tileById;
    QList<AgentTile*> _tiles;
    QWidget* _rosterSpinner = nullptr;
    bool _rosterWasLoading = false;
    QWidget* _chatArea = nullptr;
    QWidget* _chatPane = nullptr;
    QWidget* _messages = nullptr;
    AgentChatHeader* _header = nullptr;
    AgentWorkspaceRightPanel* _rightPanel = nullptr;
    AgentBrowserLivePanel* _live = nullptr;
    ChatForegroundBinder* _binder = nullptr;
    NarrowPaneSwap* _swap = nullptr;
    browser_pane::AgentWebBrowserPanel* _pane = nullptr;
    std::optional<QString> _screenshot;
    std::optional<bool> _wasWide;
    chat::ChatFeed* _feed;
    chat::MessageComposer* _composer;
};

}  // namespace tovik::rovivod_ai
