// The bar over the chat column: the agent's avatar tile, name and status pill ("Live Agent" or
// "Thinking..."), the fixed subtitle, the indexing line with Pause/Resume and Cancel while the
// granted folders are indexed, and "More Options". 64 high; holds no state of its own.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_item.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace tovik::rovivod_ai {

class AgentAvatarTile;

struct AgentChatHeaderInputs {
    AgentItem agent;
    AgentActionState state = AgentActionState::idle;
    bool isIndexing = false;
    bool isIndexingPaused = false;
    int indexingFileCount = 0;
    bool hasBack = false;
    bool operator==(const AgentChatHeaderInputs&) const = default;
};

struct AgentChatHeaderActions {
    std::function<void()> back;
    std::function<void()> moreOptions;
    std::function<void()> pause;
    std::function<void()> resume;
    std::function<void()> cancel;
};

class AgentChatHeader : public QWidget {
    Q_OBJECT
  public:
    AgentChatHeader(AgentChatHeaderActions actions, QWidget* parent = nullptr);
    void setInputs(const AgentChatHeaderInputs& inputs);
    const AgentChatHeaderInputs& inputs() const { return _inputs; }

    QString statusLabel() const;
    QLabel* nameLabel() const { return _name; }
    QLabel* indexingLabel() const { return _indexing; }
    // What the indexing line shows at its width: the line, else the count, else its number.
    QString indexingShown() const;
    QAbstractButton* pauseResumeButton() const { return _pauseResume; }
    QAbstractButton* cancelButton() const { return _cancel; }
    QAbstractButton* moreButton() const { return _more; }
    QAbstractButton* backButton() const { return _back; }
    QSize sizeHint() const override { return {600, 64}; }

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

  private:
    // The texts' and buttons' colours, again at each theme switch.
    void restyle();

    AgentChatHeaderActions _actions;
    AgentChatHeaderInputs _inputs;
    QAbstractButton* _back;
    AgentAvatarTile* _avatar;
    QLabel* _name;
    QWidget* _pill;
    QLabel* _subtitle;
    QLabel* _indexing;
    QAbstractButton* _pauseResume;
    QAbstractButton* _cancel;
    QAbstractButton* _more;
};

}  // namespace tovik::rovivod_ai
