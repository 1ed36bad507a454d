#pragma once
// A thread's messages and the records around them: stored-chat summaries and details, the answer
// of a run start, the loading state of a thread and the tabs of its workspace.
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"

#include <QDateTime>

namespace tovik::razaravev {

class RAzaravevLiveAnswer;

struct RAzaravevChatMessage {
    bool isUser = false;
    QString text;  // the prompt; an answer's plain text or a failure text
    QString html;
    QList<RAzaravevAnswerStep> steps;
    QList<RAzaravevConnector> connectors;
    QList<RAzaravevGraph> graphs;
    bool isComplete = true;
    QString feedback;     // "like", "dislike" or ""
    int sourceCount = 0;  // the sources of this answer's own run (the thread keeps them all)

    bool hasRichAnswer() const {
        return !html.isEmpty() || !steps.isEmpty() || !connectors.isEmpty() || !graphs.isEmpty();
    }
    static RAzaravevChatMessage user(const QString& prompt);
    static RAzaravevChatMessage placeholder();
    static RAzaravevChatMessage failure(const QString& text);
    // The answer of a run as far as it has streamed.
    static RAzaravevChatMessage answer(const RAzaravevLiveAnswer& live);
    bool operator==(const RAzaravevChatMessage&) const = default;
};

struct RAzaravevChatSummary {
    QString id;
    QString title = QStringLiteral("Untitled chat");
    QDateTime updatedAt;
    bool operator==(const RAzaravevChatSummary&) const = default;
};

struct RAzaravevChatDetail {
    QList<RAzaravevChatMessage> messages;
    QList<RAzaravevSource> sources;
    QList<RAzaravevArtefact> artefacts;
    bool operator==(const RAzaravevChatDetail&) const = default;
};

struct RAzaravevRunStart {
    QString runId;
    QString chatId;
    QString uid;
    bool operator==(const RAzaravevRunStart&) const = default;
};

enum class RAzaravevThreadLoad { idle, loading, failure };
enum class RAzaravevAnswerTab { answer, sources, artefacts };

}  // namespace tovik::razaravev
