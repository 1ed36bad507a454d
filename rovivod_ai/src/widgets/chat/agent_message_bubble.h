// One agent reply in the chat feed: the avatar and, beside it, either the working line or the
// answer card with its streamed rich content, then the cards the run attached, and follow-up
// chips under the newest reply.
#pragma once

#include "rovivod_ai/src/domain/entities/chat_message.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/connect_required_card.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;
class QHBoxLayout;
class QLabel;

namespace tovik::markdown {
class SelectionArea;
}

namespace tovik::rovivod_ai {
class AgentAvatarTile;
class AgentAvatarWidget;
}  // namespace tovik::rovivod_ai

namespace tovik::rovivod_ai::chat {

// The selected agent's colour and shape, which a reply without its own is drawn with.
struct AgentLook {
    ArgbColor color = AgentMessageAccent::kDefault;
    AgentAvatarShape shape = AgentAvatarShape::circle;
    bool operator==(const AgentLook&) const = default;
};

class AgentStreamHtmlContent;
class AgentToolStepsList;
class AgentArtifactsListWidget;
class AgentOptionPromptCard;

// What the bubble shows, in order. The working layout (thinking, no answer text yet) and the
// answer layout put the option prompt and the permission card in opposite orders.
enum class BubbleItem {
    workingLine,
    statusLine,
    toolSteps,
    answerCard,
    webSources,
    shoppingOffers,
    connectApps,
    optionPrompt,
    permission,
    htmlPreview,
    artifacts,
    followUps,
};
QList<BubbleItem> agentBubbleItems(const ChatMessage& message, bool isNewest);
// The working line's text: the trimmed status, else the text ("Thinking..." read as "Working on it...").
QString workingLabel(const ChatMessage& message);
bool replyHasText(const ChatMessage& message);

class AgentMessageBubble : public QWidget {
    Q_OBJECT
  public:
    explicit AgentMessageBubble(QWidget* parent = nullptr);
    void setMessage(const ChatMessage& message, bool isNewest);
    // The look of a reply that carries no colour or shape of its own.
    void setAgentLook(const AgentLook& look);
    // What the connect card's button runs (the newest reply's only).
    void setConnectAction(ConnectAppAction action);
    const ChatMessage& message() const { return _message; }
    QList<BubbleItem> items() const { return _items; }
    AgentAvatarWidget* avatar() const;
    AgentStreamHtmlContent* content() const { return _content; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // The answer card's menu: "Copy message", and "Copy request ID" when the id is not blank.
    static QStringList messageActions(const ChatMessage& message);
    void copyMessage();
    void copyRequestId();
    // The answer is selectable; the bubble keeps the selection's plain text (empty when none),
    // and copying it (menu or copy key) puts its clipboard text there when it is not blank.
    markdown::SelectionArea* selectionArea() const { return _selectionArea; }
    QString selectedText() const { return _selection; }
    void copySelection();

  signals:
    void permissionDecided(const QString& messageId, PermissionDecision decision);
    void optionSelected(const QString& messageId, const QString& optionId);
    void followUpChosen(const QString& question);
    void linkActivated(const QString& url, const QString& label, const QList<AgentArtifact>& artifacts);

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* event) override;

  private:
    void rebuild();
    void rebuildForTheme();
    QWidget* buildItem(BubbleItem item);
    // Sends an option card's answer as this message's.
    std::function<void(const QString&)> optionSender();
    QWidget* buildAnswerCard();
    void applyWidth();

    ChatMessage _message;
    bool _newest = false;
    AgentLook _look;
    QList<BubbleItem> _items;
    AgentAvatarTile* _avatar;
    QWidget* _columnHost;
    QVBoxLayout* _column;
    QWidget* _answerCard = nullptr;
    AgentStreamHtmlContent* _content = nullptr;
    QLabel* _errorLine = nullptr;
    markdown::SelectionArea* _selectionArea = nullptr;
    QString _selection;
    QList<QWidget*> _extras;
    std::function<void()> _answerRefresh;
    AgentToolStepsList* _steps = nullptr;
    AgentConnectRequiredCard* _connect = nullptr;
    AgentArtifactsListWidget* _artifactList = nullptr;
    AgentOptionPromptCard* _optionCard = nullptr;
    ConnectAppAction _connectAction;
};

}  // namespace tovik::rovivod_ai::chat
