#pragma once
// The state of one research thread: its messages, the sources and artefacts of all its turns,
// whether a run streams, the loading of a stored chat and the like or dislike per answer turn.
#include "features/razaravev/domain/entities/razaravev_chat_message.h"

#include <QMap>

namespace tovik::razaravev {

struct RAzaravevThreadState {
    QList<RAzaravevChatMessage> messages;
    QList<RAzaravevSource> sources;
    QList<RAzaravevArtefact> artefacts;
    bool isStreaming = false;
    RAzaravevThreadLoad load = RAzaravevThreadLoad::idle;
    QString error;
    QMap<int, QString> feedbackByTurn;  // answer index (user messages not counted) -> "like" / "dislike"

    bool isEmpty() const { return messages.isEmpty(); }
    static RAzaravevThreadState loading() {
        RAzaravevThreadState s;
        s.load = RAzaravevThreadLoad::loading;
        return s;
    }
    bool operator==(const RAzaravevThreadState&) const = default;
};

}  // namespace tovik::razaravev
