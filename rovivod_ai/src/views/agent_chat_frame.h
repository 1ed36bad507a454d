// The agent route until the workspace screen exists: the roster beside the chat column (feed and
// composer) of the selected agent, in a plain frame, bound to RovivodAiBloc.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tovik::rovivod_ai::chat {
class ChatFeed;
class MessageComposer;
}  // namespace tovik::rovivod_ai::chat

namespace tovik::rovivod_ai {

class AgentTile;

class AgentChatFrame : public QWidget {
    Q_OBJECT
  public:
    explicit AgentChatFrame(std::shared_ptr<RovivodAiBloc> bloc, QWidget* parent = nullptr);
    ~AgentChatFrame() override;
    chat::ChatFeed* feed() const { return _feed; }
    chat::MessageComposer* composer() const { return _composer; }
    // The roster rows, in roster order.
    QList<AgentTile*> rosterTiles() const { return _tiles; }

  private:
    void render(const RovivodAiState& state);
    void renderRoster(const RovivodAiLoaded& state);
    void maybeLoadMoreAgents();
    void openLink(const QString& url, const QString& label, const QList<AgentArtifact>& artifacts);

    std::shared_ptr<RovivodAiBloc> _bloc;
    StreamSubscription _sub;
    QScrollArea* _roster;
    QVBoxLayout* _rosterList;
    // Rows are kept by agent id, so that an avatar's thinking ends in its burst.
    QHash<QString, AgentTile*> _tileById;
    QList<AgentTile*> _tiles;
    QWidget* _rosterSpinner = nullptr;
    bool _rosterWasLoading = false;
    QLabel* _title;
    QLabel* _status;
    chat::ChatFeed* _feed;
    chat::MessageComposer* _composer;
};

}  // namespace tovik::rovivod_ai
