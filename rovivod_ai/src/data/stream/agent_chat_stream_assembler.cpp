/*
 * Folds the server-sent events of one agent reply into member state and reports each change as a
 * typed update. add settles the event's type, changes the state that type owns and returns an
 * update, which for lists carries the whole list so far. toolStep and replyText do this for tool
 * steps and reply text. When a reply is stopped, fails or is done, buildCurrentMessage gathers the
 * same state into one ChatMessage. Tools, sources and artifacts pile up over the calls, so an
 * instance serves a single reply and needs its events in arrival order.
 */
#include "rovivod_ai/src/data/stream/agent_chat_stream_assembler.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "rovivod_ai/src/data/models/agent_chat_models.h"
#include "rovivod_ai/src/data/models/json_read.h"

namespace tovik::rovivod_ai {
namespace {

// A member's text form, trimmed; empty when absent.
QString member(const Json* data, const char* key) {
    // Accepts null so that callers need no check when the event carried no JSON object.
    if (!data) return QString();
    const Json* v = wire::first(*data, {key});
    return v ? json::asText(*v).trimmed() : QString();
}

// Like member but untrimmed, so ids and image data stay exactly as sent.
QString rawMember(const Json* data, const char* key) {
    if (!data) return QString();
    const Json* v = wire::first(*data, {key});
    return v ? json::asText(*v) : QString();
}

// Items may be plain values or objects, and blank ones are dropped: ["tea", {"keyword": " cup "},
// ""] gives "tea" and "cup". A missing or non-array "items" gives an empty list, which then
// replaces the former keywords.
QStringList keywordList(const Json* data) {
    QStringList out;
    const Json* items = data ? wire::first(*data, {"items"}) : nullptr;
    if (!items || !items->is_array()) return out;
    for (const Json& item : *items) {
        const Json* v = &item;
        if (item.is_object()) v = wire::first(item, {"name", "keyword", "value", "title"});
        const QString t = v ? json::asText(*v).trimmed() : QString();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

}  // namespace

std::optional<AgentChatUpdate> AgentChatStreamAssembler::add(const core::SseEvent& event,
                                                             const QString& agentId) {
    std::optional<Json> parsed;
    if (!event.data.isEmpty()) {
        parsed = json::parse(event.data);
        // A bare JSON string or number leaves data null, and replyText then decodes the raw text
        // itself.
        if (parsed && !parsed->is_object()) parsed.reset();
    }
    const Json* data = parsed ? &*parsed : nullptr;
    const QString name = event.event.trimmed();
    const QString jsonType = member(data, "type");
    // The JSON "type" counts only when the event name is empty or the generic "message". So
    // "message" with type "tool" is a tool step, while "status" with type "tool" stays a status.
    const QString type =
        (name.isEmpty() || name == QLatin1String("message")) && !jsonType.isEmpty() ? jsonType : name;
    // An event with neither a type nor an object is dropped before _seenEvent is set, so it does
    // not count as a sign of a reply.
    if (type.isEmpty() && !data) return std::nullopt;
    _seenEvent = true;

    if (type == QLatin1String("started")) {
        const QString conversation = rawMember(data, "conversationId");
        const QString run = rawMember(data, "runId");
        const QString agent = rawMember(data, "agentId");
        // Kept only when it differs from the id the caller passed, so conversationId() has a value
        // only if the service named another conversation. This happens before the run id check, so
        // it holds even when no update is returned.
        if (!conversation.isEmpty() && conversation != agentId) _conversationId = conversation;
        if (run.isEmpty()) return std::nullopt;
        _runId = run;
        return AgentChatRunStarted{run, agent.isEmpty() ? agentId : agent, conversation};
    }
    if (type == QLatin1String("status")) {
        const QString message = member(data, "message");
        _status = message.isEmpty() ? QStringLiteral("Thinking") : message;
        return AgentChatStatus{*_status};
    }
    // The empty object has no name, label or call id, so toolStep returns nothing for it.
    if (type == QLatin1String("tool")) return data ? toolStep(*data) : toolStep(Json::object());
    if (type == QLatin1String("tool_request")) {
        const QString callId = member(data, "callId");
        // A request that arrives again after its done event is dropped, so the same call is not
        // asked for twice.
        if (_completedCalls.contains(callId)) return std::nullopt;
        const Json* args = data ? wire::first(*data, {"args"}) : nullptr;
        return AgentChatToolRequested{
            callId, member(data, "name"),
            std::make_shared<const Json>(args && args->is_object() ? *args : Json::object())};
    }
    if (type == QLatin1String("tool_request_done")) {
        const QString callId = member(data, "callId");
        // An empty id must stay out of the set, or later requests without an id would all be
        // dropped as completed.
        if (!callId.isEmpty()) _completedCalls.insert(callId);
        return AgentChatToolRequestDone{callId};
    }
    if (type == QLatin1String("connect_required")) {
        // Each event replaces the list rather than adding to it; without an "apps" array the list
        // ends up empty.
        _apps.clear();
        if (const Json* apps = data ? wire::first(*data, {"apps"}) : nullptr; apps && apps->is_array())
            for (const Json& item : *apps) {
                AgentConnectApp app = AgentConnectAppModel::fromDynamic(item).value;
                if (!app.name.isEmpty()) _apps.append(app);
            }
        return AgentChatConnectRequired{_apps};
    }
    if (type == QLatin1String("sources")) {
        if (!data) return std::nullopt;
        const AgentWebSource source = AgentWebSourceModel::fromEventJson(*data).value;
        if (source.isAmazon() || (source.url.isEmpty() && source.title.isEmpty())) return std::nullopt;
        qsizetype at = -1;
        // The same id or the same URL means the same source, which is replaced in place so the
        // order holds. Empty values are not compared, otherwise two sources without an id would
        // overwrite each other.
        for (qsizetype i = 0; i < _sources.size() && at < 0; ++i)
            if ((!source.id.isEmpty() && _sources[i].id == source.id) ||
                (!source.url.isEmpty() && _sources[i].url == source.url))
                at = i;
        if (at >= 0)
            _sources[at] = source;
        else
            _sources.append(source);
        return AgentChatSourceAdded{source, _sources};
    }
    if (type == QLatin1String("shopping_result")) {
        if (!data) return std::nullopt;
        _shopping = AgentShoppingResultModel::fromJson(*data).value;
        return AgentChatShoppingReceived{*_shopping};
    }
    if (type == QLatin1String("browser_screenshot")) {
        const QString image = rawMember(data, "image");
        if (image.isEmpty()) return std::nullopt;
        return AgentChatBrowserScreenshot{image};
    }
    if (type == QLatin1String("browser_close") || type == QLatin1String("browser_closed"))
        return AgentChatBrowserClosed{rawMember(data, "message")};
    if (type == QLatin1String("message")) return replyText(data, event.data);
    if (type == QLatin1String("reset")) {
        // The old text moves to _previousText and remains the message's text until the first new
        // delta. A second reset in a row finds the buffer empty and leaves that saved text alone.
        if (!_buffer.isEmpty()) {
            _previousText = _buffer.snapshot();
            _buffer.clear();
        }
        _resetPending = true;
        return AgentChatMessageReset{};
    }
    if (type == QLatin1String("html_code_preview")) {
        QString html = member(data, "html");
        if (html.isEmpty()) html = member(data, "html_code_preview");
        if (html.isEmpty()) return std::nullopt;
        _htmlPreview = html;
        return AgentChatHtmlPreviewUpdated{html};
    }
    if (type == QLatin1String("artifacts")) {
        const Json* items = data ? wire::first(*data, {"artifacts"}) : nullptr;
        if (!items || !items->is_array()) return std::nullopt;
        for (const Json& item : *items) {
            if (!item.is_object()) continue;
            AgentArtifact a;
            // The try block covers a single item, so one malformed artifact does not cost the
            // others.
            try {
                a = AgentArtifactModel::fromJson(item).value;
            } catch (const wire::WireTypeError&) {
                continue;  // members of the wrong kind count as absent
            }
            if (a.name.isEmpty() || a.url.isEmpty()) continue;
            qsizetype at = -1;
            // Either the URL or the name is enough to match, so an artifact sent again under its
            // name with a new URL replaces the earlier one.
            for (qsizetype i = 0; i < _artifacts.size() && at < 0; ++i)
                if (_artifacts[i].url == a.url || _artifacts[i].name == a.name) at = i;
            if (at >= 0)
                _artifacts[at] = a;
            else
                _artifacts.append(a);
        }
        return AgentChatArtifactsUpdated{_artifacts};
    }
    if (type == QLatin1String("follow_ups")) {
        const Json* items = data ? wire::first(*data, {"questions", "follow_ups"}) : nullptr;
        if (!items || !items->is_array()) return std::nullopt;
        QStringList out;
        for (const Json& item : *items) {
            const QString q = json::asText(item).trimmed();
            // Keeps the first three non-blank questions; with five sent, the last two are ignored.
            if (!q.isEmpty() && out.size() < 3) out.append(q);
        }
        _followUps = out;
        return AgentChatFollowUpsUpdated{out};
    }
    if (type == QLatin1String("topKeywords")) {
        _ads.topKeywords = keywordList(data);
        return AgentChatAdMetadataUpdated{_ads};
    }
    if (type == QLatin1String("brands")) {
        _ads.brands = keywordList(data);
        return AgentChatAdMetadataUpdated{_ads};
    }
    if (type == QLatin1String("promptKeywords") || type == QLatin1String("bestMatchedCategory")) {
        // Without a "value" the former text stays, yet the update is still sent.
        if (const Json* v = data ? wire::first(*data, {"value"}) : nullptr) {
            (type == QLatin1String("promptKeywords") ? _ads.promptKeywords : _ads.bestMatchedCategory) =
                json::asText(*v).trimmed();
        }
        return AgentChatAdMetadataUpdated{_ads};
    }
    if (type == QLatin1String("usage")) {
        if (!data) return std::nullopt;
        try {
            _usage = AgentUsageModel::fromJson(*data).value;
        } catch (const wire::WireTypeError&) {
            // Usage of the wrong kind is replaced by a default AgentUsage, not by the previous
            // figures.
            _usage = AgentUsage{};
        }
        return AgentChatUsageUpdated{*_usage};
    }
    if (type == QLatin1String("stopped"))
        return AgentChatStopped{buildCurrentMessage({.id = _runId, .stopped = true})};
    if (type == QLatin1String("failed") || type == QLatin1String("error")) {
        QString message = member(data, "message");
        // The same text goes into the update and into the message's error, so both need the
        // fallback.
        if (message.isEmpty()) message = QStringLiteral("The agent could not reply.");
        return AgentChatFailed{message, buildCurrentMessage({.id = _runId, .error = message})};
    }
    if (type == QLatin1String("done")) return AgentChatCompleted{buildCurrentMessage({.id = _runId})};
    // An event of a type not handled above still shows its "message" as a status; without one it
    // is ignored.
    const QString message = member(data, "message");
    if (message.isEmpty()) return std::nullopt;
    _status = message;
    return AgentChatStatus{message};
}

// Merges a tool event into the step with the same call id, or appends a new step. Events without a
// call id match nothing, so each one becomes a step of its own.
std::optional<AgentChatUpdate> AgentChatStreamAssembler::toolStep(const Json& data) {
    QString callId = member(&data, "callId");
    if (callId.isEmpty()) callId = member(&data, "id");
    const QString name = member(&data, "name");
    const QString phase = member(&data, "phase");
    const QString label = member(&data, "label");
    const QString detail = member(&data, "detail");
    if (name.isEmpty() && label.isEmpty() && callId.isEmpty()) return std::nullopt;
    qsizetype at = -1;
    if (!callId.isEmpty())
        for (qsizetype i = 0; i < _tools.size() && at < 0; ++i)
            if (_tools[i].callId == callId) at = i;
    if (at < 0) {
        // The made-up id comes from the list's length: with two steps present the next is
        // "tool_2".
        if (callId.isEmpty()) callId = QStringLiteral("tool_%1").arg(_tools.size());
        _tools.append(AgentToolCallSummary{callId, name, label,
                                           phase.isEmpty() ? QStringLiteral("start") : phase, detail});
        at = _tools.size() - 1;
    } else {
        // Empty fields keep their former value: after name "search" and phase "start", an event
        // with only the call id and phase "done" gives "search" and "done". The new summary is
        // built in full before the assignment, so the reads through old see the former values.
        const AgentToolCallSummary& old = _tools[at];
        _tools[at] = AgentToolCallSummary{
            old.callId, name.isEmpty() ? old.name : name, label.isEmpty() ? old.label : label,
            phase.isEmpty() ? old.phase : phase, detail.isEmpty() ? old.detail : detail};
    }
    return AgentChatToolStepUpdated{_tools[at], _tools};
}

std::optional<AgentChatUpdate> AgentChatStreamAssembler::replyText(const Json* data, const QString& raw) {
    QString delta;
    if (data) {
        if (const Json* v = wire::first(*data, {"text", "message", "content", "delta", "html"}))
            delta = json::asText(*v);
    } else if (!raw.isEmpty()) {
        const auto decoded = json::parse(raw);
        // Without an object the data is the text: a JSON string loses its quotes and escapes, and
        // anything else is appended as it came.
        delta = decoded && decoded->is_string() ? json::asText(*decoded) : raw;
    }
    if (delta.isEmpty()) return std::nullopt;
    // The text from before a reset is given up only now that new text exists, so a reset with
    // nothing after it still leaves a message to show.
    if (_resetPending) {
        _resetPending = false;
        _previousText.clear();
        _buffer.clear();
    }
    _buffer.append(delta);
    return AgentChatMessageDelta{delta, _buffer.snapshot()};
}

// Changes nothing, so it may be called at any point of the reply and gives what has been assembled
// so far.
ChatMessage AgentChatStreamAssembler::buildCurrentMessage(const MessageOptions& o) const {
    ChatMessage m;
    m.id = o.id.isEmpty() ? _runId : o.id;
    m.sender = MessageSender::agent;
    m.state = AgentActionState::idle;
    QString text = !_buffer.isEmpty() ? _buffer.snapshot() : _previousText;
    if (text.isEmpty()) {
        if (o.stopped.value_or(false))
            text = QStringLiteral("Reply stopped.");
        else if (o.error && !o.error->isEmpty())
            text = *o.error;
        else if (_status && *_status != QLatin1String("Thinking") &&
                 *_status != QLatin1String("Working on it..."))
            text = *_status;
    }
    m.text = text;
    m.statusText = _status;
    m.error = o.error;
    m.stopped = o.stopped;
    m.tools = _tools;
    m.artifacts = _artifacts;
    m.sources = _sources;
    if (_usage) {
        m.inputTokens = _usage->tokens.prompt;
        m.outputTokens = _usage->tokens.completion;
    }
    // Left unset when no "started" event brought a run id, so that an empty id is not taken for a
    // real one.
    if (!_runId.isEmpty()) m.runId = _runId;
    m.htmlCodePreview = _htmlPreview;
    m.shoppingResult = _shopping;
    m.followUps = _followUps;
    m.connectRequiredApps = _apps;
    m.usage = _usage;
    if (!_ads.isEmpty()) m.adMetadata = _ads;
    return m;
}

}  // namespace tovik::rovivod_ai
