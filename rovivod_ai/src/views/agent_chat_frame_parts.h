// Pieces of the chat column: the binder that tells the conversation engine which agent's chat
// is on screen (so its active-run poll follows that chat), and the narrow pane swap that shows the
// browser or the chat filling the pane with the other one as a small live thumbnail, and the
// arrangement of the workspace's chat area.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::rovivod_ai {

class RovivodAiBloc;
class AgentBrowserLivePanel;
class AgentWorkspaceRightPanel;

namespace browser_pane {
class AgentWebBrowserPanel;
}
namespace chat {
class ChatFeed;
class MessageComposer;
}  // namespace chat

// Publishes the agent id after the current turn of the event loop (two changes within one turn
// publish only the last); its removal clears the engine's foreground chat at once. All binders
// share one rising sequence, so the newest publication wins.
class ChatForegroundBinder : public QObject {
  public:
    explicit ChatForegroundBinder(std::shared_ptr<RovivodAiBloc> bloc, QObject* parent = nullptr);
    ~ChatForegroundBinder() override;
    void setAgentId(const QString& agentId);
    const std::optional<QString>& agentId() const { return _agentId; }
    static int lastSequence();

  private:
    void publish();
    std::shared_ptr<RovivodAiBloc> _bloc;
    std::optional<QString> _agentId;
    bool _published = false;
    int _generation = 0;
    int _sequence = 0;
};

// The card in the corner: the other pane, painted from frames grabbed a few times a second, with
// its caption; one tap target.
class PaneThumb : public QAbstractButton {
    Q_OBJECT
  public:
    explicit PaneThumb(QWidget* parent = nullptr);
    // `anchor`: the edge of the source that stays in view when it is scaled to cover the card.
    void setSource(QWidget* source, const QString& label, const QString& accessibleLabel,
                   Qt::Alignment anchor = Qt::AlignBottom);
    QWidget* source() const { return _source; }
    QString label() const { return _label; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    void refresh();
    QPointer<QWidget> _source;
    QString _label;
    Qt::Alignment _anchor = Qt::AlignBottom;
    QPixmap _frame;
    QTimer _timer;
};

class NarrowPaneSwap : public QWidget {
    Q_OBJECT
  public:
    NarrowPaneSwap(std::shared_ptr<BrowserPanelCubit> cubit, QWidget* parent = nullptr);
    ~NarrowPaneSwap() override;
    // The three pieces the view already built; the swap lays them out (it does not own them).
    void setPieces(QWidget* messages, browser_pane::AgentWebBrowserPanel* browser,
                   AgentBrowserLivePanel* live);
    void setScreenshot(const std::optional<QString>& screenshot);
    bool isOpen() const;
    bool browserInFront() const { return _browserInFront; }
    PaneThumb* thumb() const { return _thumb; }
    void swap();
    // Applies a cubit state at once (the stream delivers it a moment later).
    void onState(const BrowserPanelState& state);
    void arrange();

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void react(const BrowserPanelState& state);
    std::shared_ptr<BrowserPanelCubit> _cubit;
    StreamSubscription _sub;
    QPointer<QWidget> _messages;
    QPointer<browser_pane::AgentWebBrowserPanel> _browser;
    QPointer<AgentBrowserLivePanel> _live;
    std::optional<QString> _screenshot;
    PaneThumb* _thumb;
    bool _browserInFront = false;
    bool _wasOpen = false;
    std::optional<QString> _lastAgentId;
    std::optional<std::tuple<bool, QString, bool>> _lastKey;
};

// The chat area of an agent view: wide, the chat column in its host with the browser pane beside
// it (at the browser's width fraction) and the right panel while no browser shows; narrow, the
// shared pane swap. `wasWide` remembers the last arrangement (pieces move between hosts only on a
// change).
struct AgentChatArea {
    QWidget* area = nullptr;
    QWidget* chatHost = nullptr;
    QWidget* chatPane = nullptr;
    QWidget* messages = nullptr;
    AgentBrowserLivePanel* live = nullptr;
    browser_pane::AgentWebBrowserPanel* pane = nullptr;
    NarrowPaneSwap* swap = nullptr;
    AgentWorkspaceRightPanel* rightPanel = nullptr;
    // Expanded, the chat pane is a card inset 8 above, below and at the right (0 at the right
    // while the browser pane, with its own margin, stands beside it).
    bool card = false;
};
void arrangeAgentChatArea(const AgentChatArea& pieces, bool wide, bool browserShown, double widthFraction,
                          const std::optional<QString>& cloudScreenshot, std::optional<bool>& wasWide);

// What both agent views send the conversation engine from their composer and feed, for as long as
// `context` lives: a message or a chosen follow-up (then `toNewest` runs), a stop, a permission
// decision, an option chosen and the wish for older messages.
void sendChatRequestsTo(RovivodAiBloc* bloc, QWidget* context, chat::MessageComposer* composer,
                        chat::ChatFeed* feed, std::function<void()> toNewest);

}  // namespace tovik::rovivod_ai
