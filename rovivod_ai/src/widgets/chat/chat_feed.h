// The selected agent's conversation, newest at the bottom: one bubble per message, kept by message
// id across updates so that a streaming reply only grows. Older messages load at the top.
#pragma once

#include "rovivod_ai/src/domain/entities/chat_message.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;
class QLabel;

class QVariantAnimation;

namespace tovik::rovivod_ai::chat {

class ChatFeed : public QScrollArea {
    Q_OBJECT
  public:
    explicit ChatFeed(QWidget* parent = nullptr);
    void setConversation(const QString& agentId, const QString& agentName, const QList<ChatMessage>& messages,
                         bool isLoading, bool hasMore);
    // The selected agent's colour and shape, for replies without their own; set before the
    // conversation it belongs to.
    void setAgentLook(const AgentLook& look) { _look = look; }
    // The workspace's connect flow for an app a reply asks for; only the newest reply offers it.
    using ConnectApp = std::function<QCoro::Task<void>(QString messageId, AgentConnectApp app)>;
    void setConnectApp(ConnectApp connect) { _connectApp = std::move(connect); }
    // What the empty states show: the agent's snippet under the welcome, and whether the
    // computer is known to be offline. Set before the conversation it belongs to.
    void setEmptyStateInputs(const QString& snippet, bool isOffline) {
        _snippet = snippet;
        _offline = isOffline;
    }
    // A page of older messages is being loaded: the top slot shows a spinner instead of its button.
    // Set before the conversation it belongs to.
    void setLoadingMore(bool loadingMore) { _loadingMore = loadingMore; }
    // What the top slot shows: "spinner", "button" or an empty text (no older messages).
    QString loadEarlierState() const;
    // The empty state on screen ("loading", "offline", "welcome") or an empty text.
    QString emptyState() const { return _emptyKind; }
    QWidget* emptyStateWidget() const { return _empty; }
    QList<QWidget*> bubbles() const { return _order; }
    void scrollToNewest();
    // After this turn, a 250 ms eased scroll to the newest message (after a send).
    void animateToNewest();
    // The running scroll of animateToNewest, or null.
    const QVariantAnimation* newestScroll() const;

  signals:
    void permissionDecided(const QString& messageId, PermissionDecision decision);
    void optionSelected(const QString& messageId, const QString& optionId);
    void followUpChosen(const QString& question);
    void loadOlderRequested();
    // The offline state's retry.
    void retryRequested();
    void linkActivated(const QString& url, const QString& label, const QList<AgentArtifact>& artifacts);

  protected:
    bool event(QEvent* event) override;

  private:
    QWidget* bubbleFor(const ChatMessage& message);
    bool nearBottom() const;
    void updateLoadEarlierSlot();
    void maybeLoadOlder();

    QWidget* _body;
    QVBoxLayout* _list;
    void showEmptyState(const QString& kind, const QString& agentName);
    QWidget* _empty = nullptr;
    QString _emptyKind;
    QString _emptyAgent;
    QString _emptyKey;
    QString _snippet;
    bool _offline = false;
    QString _agentId;
    AgentLook _look;
    ConnectApp _connectApp;
    QHash<QString, QWidget*> _byId;
    QList<QWidget*> _order;
    bool _hasMore = false;
    bool _loadingMore = false;
    QWidget* _loadSlot;
    QWidget* _loadSpinner;
    QWidget* _loadButton;
    // Read above the newest message, the view keeps what it shows still: the part of a message at its
    // top (a paragraph, a card; else the message) and how far into it the top is. A reply growing
    // below moves nothing; older messages arriving above, or a status line going above the text
    // read, move the view with it. Without such a part, the distance from the newest end is kept.
    void rememberTopLine();
    int topLineAt() const;  // the view's value that keeps that part where it was; -1: none
    QPointer<QWidget> _topPart;
    QPointer<QWidget> _topMessage;
    int _intoTopPart = 0;
    int _intoTopMessage = 0;
    int _fromBottom = 0;
    QVariantAnimation* _scroll = nullptr;
    int _scrollFrom = 0;
};

}  // namespace tovik::rovivod_ai::chat
