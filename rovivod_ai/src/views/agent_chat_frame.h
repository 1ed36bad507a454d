// The agent route until the workspace screen exists: the roster beside the chat column (feed and
// composer) of the selected agent, in a plain frame, bound to RovivodAiBloc.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"

#include <QWidget>

#include <memory>

class QListWidget;
class QLabel;

namespace tovik::rovivod_ai::chat {
class ChatFeed;
class MessageComposer;
}  // namespace tovik::rovivod_ai::chat

namespace tovik::rovivod_ai {

class AgentChatFrame : public QWidget {
    Q_OBJECT
  public:
    explicit AgentChatFrame(std::shared_ptr<RovivodAiBloc> bloc, QWidget* parent = nullptr);
    ~AgentChatFrame() override;
    chat::ChatFeed* feed() const { return _feed; }
    chat::MessageComposer* composer() const { return _composer; }

  private:
    void render(const RovivodAiState& state);
    void openLink(const QString& url, const QString& label, const QList<AgentArtifact>& artifacts);

    std::shared_ptr<RovivodAiBloc> _bloc;
    StreamSubscription _sub;
    QListWidget* _roster;
    QLabel* _title;
    QLabel* _status;
    chat::ChatFeed* _feed;
    chat::MessageComposer* _composer;
    QList<AgentItem> _agents;
};

}  // namespace tovik::rovivod_ai
