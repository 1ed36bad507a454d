// How one update of a streamed reply changes the workspace: the reply's placeholder message and,
// for a terminal update, the agent's marks and its roster entry. Pure apart from the clock of the
// roster's time text, so it is built and measured on its own.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_chat_update.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_state.h"

#include <QTime>

namespace tovik::rovivod_ai::fold {

// Larger browser frames are not kept in the state (a frame is shown, never stored for later).
inline constexpr qsizetype kMaxScreenshotChars = 8 * 1024 * 1024;

// `timeText` is the roster's time for a finished reply; the current time when empty.
std::optional<RovivodAiLoaded> stateForChatUpdate(const QString& agentId, const RovivodAiLoaded& state,
                                                  const QString& placeholderId, const AgentChatUpdate& update,
                                                  const QString& runId, const QString& timeText = QString());
RovivodAiLoaded clearedRunTracking(RovivodAiLoaded state, const QString& agentId, bool failed);
QList<AgentToolCallSummary> settleFailedTools(const QList<AgentToolCallSummary>& tools);
// A step the person refused ("refused") stays refused when the service later reports it done.
inline constexpr char16_t kRefusedPhase[] = u"refused";
QList<AgentToolCallSummary> keepRefusedTools(const QList<AgentToolCallSummary>& fresh,
                                             const QList<AgentToolCallSummary>& old);
// `tools` with the step `callId` marked refused (added when the stream has not named it yet).
QList<AgentToolCallSummary> refuseTool(QList<AgentToolCallSummary> tools, const QString& callId,
                                       const QString& toolName);
QList<AgentConnectApp> keepConnectedApps(const QList<AgentConnectApp>& fresh,
                                         const QList<AgentConnectApp>& previous);
bool wasConnected(const AgentConnectApp& app, const QList<AgentConnectApp>& previous);
bool chatCreatedSchedule(const ChatMessage& message);

// The roster line of a message: HTML and markdown to one plain line.
QString cleanSnippet(const QString& text);
// The agent updated with the snippet and moved to the top; the same roster when the snippet cleans
// to nothing or the agent is not in it.
QList<AgentItem> updateAgentRosterSnippet(const QString& agentId, const QList<AgentItem>& roster,
                                          const QString& snippet, const QString& time);
// "9:05 AM", "12:07 AM", "1:30 PM".
QString formatCurrentTime();
QString formatTime(const QTime& time);

}  // namespace tovik::rovivod_ai::fold
