// Texts and choices of the chat header and the workspace's right panel: the status pill, the
// indexing line, the follow-up suggestions of the latest reply and the agents worth switching to.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_avatar.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"
#include "rovivod_ai/src/domain/entities/chat_message.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::rovivod_ai::workspace {

struct HeaderStatus {
    QString label;
    quint32 color;  // ARGB
    bool operator==(const HeaderStatus&) const = default;
};
HeaderStatus headerStatus(AgentActionState state);
QString indexingLine(int fileCount, bool paused);
QString indexingCount(int fileCount);  // "1 file", "12 files"
inline constexpr char kHeaderSubtitle[] = "Your personal research assistant";

// The follow-ups of the last message that are not blank, as they are.
QStringList suggestionsOf(const QList<ChatMessage>& messages);

// The three shown when the roster is empty.
QList<AgentItem> fallbackAgents();

// Up to three agents: thinking first, then needing input, then completed, then the rest, ties in
// roster order; the selected agent only when it is the whole roster.
QList<AgentItem> recentActiveAgents(const QList<AgentItem>& agents, const std::optional<QString>& selectedId,
                                    const QSet<QString>& thinking, const QSet<QString>& needsInput,
                                    const QSet<QString>& completed);

// The pills' accent: the selected roster agent's colour, else orange.
quint32 suggestionAccent(const QList<AgentItem>& agents, const std::optional<QString>& selectedId);

}  // namespace tovik::rovivod_ai::workspace
