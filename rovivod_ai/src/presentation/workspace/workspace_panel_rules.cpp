/*
 * Picks the texts, colours and agents shown in the chat header and the right panel. The functions
 * hold no state: callers pass in the current messages, roster and status sets and get plain values
 * back, so they can be called in any order. recentActiveAgents turns to fallbackAgents when the
 * roster is empty, and indexingLine builds on indexingCount.
 */
#include "rovivod_ai/src/presentation/workspace/workspace_panel_rules.h"

#include <algorithm>

namespace tovik::rovivod_ai::workspace {

// Any state other than thinking is shown as live, idle included.
HeaderStatus headerStatus(AgentActionState state) {
    if (state == AgentActionState::thinking) return {QStringLiteral("Thinking..."), 0xFFF59E0B};
    return {QStringLiteral("Live Agent"), 0xFF10B981};
}

// Only 1 takes the singular; 0 gives "0 files".
QString indexingCount(int fileCount) {
    return fileCount == 1 ? QStringLiteral("1 file") : QString::number(fileCount) + QStringLiteral(" files");
}

QString indexingLine(int fileCount, bool paused) {
    return (paused ? QStringLiteral("Indexing paused \u00B7 ") : QStringLiteral("Indexing \u00B7 ")) +
           indexingCount(fileCount);
}

QStringList suggestionsOf(const QList<ChatMessage>& messages) {
    QStringList out;
    if (messages.isEmpty()) return out;
    // Blankness is judged on a trimmed copy, while the text itself is passed on with its spaces.
    for (const QString& f : messages.last().followUps)
        if (!f.trimmed().isEmpty()) out << f;
    return out;
}

QList<AgentItem> fallbackAgents() {
    const auto make = [](const char* id, const char* name, const char* snippet, quint32 color,
                         AgentAvatarShape shape, AgentIcon icon) {
        AgentItem a;
        a.id = QString::fromLatin1(id);
        a.name = QString::fromLatin1(name);
        a.snippet = QString::fromUtf8(snippet);
        a.time = QStringLiteral("Now");
        a.color = color;
        a.shape = shape;
        a.icon = icon;
        return a;
    };
    return {make("fallback_explorer", "File Explorer", "Browse and analyze your files", 0xFFF59E0B,
                 AgentAvatarShape::squircle, AgentIcon::openFolder),
            make("fallback_research", "Research Agent", "Deep research & insights", 0xFF8B5CF6,
                 AgentAvatarShape::medal, AgentIcon::robot),
            make("fallback_analyst", "Data Analyst", "Analyze and visualize data", 0xFF3B82F6,
                 AgentAvatarShape::circle, AgentIcon::robot)};
}

QList<AgentItem> recentActiveAgents(const QList<AgentItem>& agents, const std::optional<QString>& selectedId,
                                    const QSet<QString>& thinking, const QSet<QString>& needsInput,
                                    const QSet<QString>& completed) {
    if (agents.isEmpty()) return fallbackAgents();
    QList<AgentItem> candidates;
    if (agents.size() == 1) {
        candidates = agents;
    } else {
        for (const AgentItem& a : agents)
            if (!selectedId || a.id != *selectedId) candidates << a;
    }
    // A lower number comes first, and the first set that holds the id decides: an agent both
    // thinking and completed ranks 0.
    const auto priority = [&](const AgentItem& a) {
        if (thinking.contains(a.id)) return 0;
        if (needsInput.contains(a.id)) return 1;
        if (completed.contains(a.id)) return 2;
        return 3;
    };
    // With a selected, b idle, c completed and d thinking, the result is d, c, b; the stable sort
    // keeps roster order within a rank.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const AgentItem& l, const AgentItem& r) { return priority(l) < priority(r); });
    if (candidates.size() > 3) candidates.resize(3);
    return candidates;
}

// A selected id that is not in the roster gets the same orange as no selection.
quint32 suggestionAccent(const QList<AgentItem>& agents, const std::optional<QString>& selectedId) {
    if (selectedId)
        for (const AgentItem& a : agents)
            if (a.id == *selectedId) return a.color;
    return 0xFFEA580C;
}

}  // namespace tovik::rovivod_ai::workspace
