// The 300-wide column at the right of the chat: the latest reply's follow-ups as suggestion pills
// and the three agents most worth switching to. A view of the data it is given; taps leave through
// the two callbacks.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_item.h"
#include "rovivod_ai/src/domain/entities/chat_message.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tovik::rovivod_ai {

struct RightPanelInputs {
    QList<ChatMessage> messages;
    QList<AgentItem> agents;
    std::optional<QString> selectedAgentId;
    QSet<QString> thinking;
    QSet<QString> needsInput;
    QSet<QString> completed;
    bool operator==(const RightPanelInputs&) const = default;
};

class AgentWorkspaceRightPanel : public QWidget {
    Q_OBJECT
  public:
    AgentWorkspaceRightPanel(std::function<void(const QString&)> onSuggestion,
                             std::function<void(const AgentItem&)> onAgent, QWidget* parent = nullptr);
    void setInputs(const RightPanelInputs& inputs);
    // The shown suggestion texts and agent rows, in order (for the tests and accessibility).
    QStringList suggestionTexts() const;
    QList<QWidget*> suggestionPills() const { return _pills; }
    QList<QWidget*> agentRows() const { return _rows; }
    QWidget* suggestionsCard() const { return _suggestionsCard; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::function<void(const QString&)> _onSuggestion;
    std::function<void(const AgentItem&)> _onAgent;
    RightPanelInputs _inputs;
    bool _built = false;
    QWidget* _suggestionsCard;
    QVBoxLayout* _pillList;
    QVBoxLayout* _rowList;
    QList<QWidget*> _pills;
    QList<QWidget*> _rows;
    QStringList _shownSuggestions;
    quint32 _shownAccent = 0;
    QList<std::pair<AgentItem, bool>> _shownRows;
};

}  // namespace tovik::rovivod_ai
