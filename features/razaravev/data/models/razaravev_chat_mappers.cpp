/*
 * Converts the decoded answers of the chat services into a list of chat summaries or one full
 * thread. For a thread, the turns are walked in order: each turn object adds its prompt, if there
 * is one, and then an answer, while sources and artefacts collect on the whole chat. Charts stay
 * with the answer of their turn, and those of the chat as a whole join the last message if it is
 * an answer. Artefacts are merged once at the end, after both levels have been added.
 */
#include "features/razaravev/data/models/razaravev_artefact_mapper.h"
#include "features/razaravev/data/models/razaravev_chat_detail_mapper.h"
#include "features/razaravev/data/models/razaravev_chat_history_mapper.h"
#include "features/razaravev/data/models/razaravev_graph_mapper.h"
#include "features/razaravev/data/models/razaravev_json_read.h"
#include "features/razaravev/data/models/razaravev_run_event_mapper.h"
#include "features/razaravev/domain/entities/razaravev_live_answer.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"

namespace tovik::razaravev {

QList<RAzaravevChatSummary> RAzaravevChatHistoryMapper::fromResponse(const Json& answer) {
    QList<RAzaravevChatSummary> out;
    const Json& chats = json::getArray(json::getObject(answer, "data"), "chats");
    for (const Json& c : chats) {
        if (!c.is_object()) continue;
        RAzaravevChatSummary s;
        s.title = text::trim(textOf(c, "name"));
        // A blank name gets a visible label; the entry stays in the list even when its id is empty
        // too.
        if (s.title.isEmpty()) s.title = QStringLiteral("Untitled chat");
        s.id = textOf(c, "id");
        s.updatedAt = parseApiDate(textOf(c, "updated_at"));
        out.append(std::move(s));
    }
    return out;
}

QDateTime RAzaravevChatHistoryMapper::parseApiDate(const QString& text) {
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    if (text.isEmpty()) return epoch;
    QString iso = text;
    // Only the first space changes, so "2024-05-01 10:20:30" becomes "2024-05-01T10:20:30", and a
    // text that already has the T passes through as it is.
    if (const qsizetype space = iso.indexOf(u' '); space >= 0) iso[space] = u'T';
    return text::parseIso8601(iso).value_or(epoch);
}

Json RAzaravevChatHistoryMapper::toMap(const Json& answer) {
    return answer.is_object() ? answer : Json::object();
}

namespace {

const Json* graphsMember(const Json& object) {
    return firstMember(object, {"graphs", "charts"});
}

// A null pointer means the object has no chart member and gives an empty list.
QList<RAzaravevGraph> chartsOf(const Json* graphs) {
    return graphs ? RAzaravevGraphMapper::fromRaw(*graphs) : QList<RAzaravevGraph>{};
}

// The charts, then the extra ones, then those the artefacts carry, without repeated keys.
QList<RAzaravevGraph> joinedGraphs(const QList<RAzaravevGraph>& graphs,
                                   const QList<RAzaravevArtefact>& artefacts,
                                   const QList<RAzaravevGraph>& extra = {}) {
    return withoutRepeatedGraphs(graphs + extra + graphsOf(artefacts));
}

QList<RAzaravevAnswerStep> stepsOf(const Json& turn) {
    QList<RAzaravevAnswerStep> out;
    for (const Json& s : json::getArray(turn, "steps")) {
        if (!s.is_object()) continue;
        RAzaravevAnswerStep step;
        step.id = textOf(s, "id");
        step.label = textOf(s, "label");
        step.meta = textOf(s, "meta");
        if (const Json* d = json::member(s, "duration_ms"); d && d->is_number())
            step.durationMs = roundedInt(*d);
        // Set without looking at the payload: steps of a stored turn count as finished.
        step.isDone = true;
        out.append(std::move(step));
    }
    return out;
}

}  // namespace

RAzaravevChatDetail RAzaravevChatDetailMapper::fromResponse(const Json& answer) {
    RAzaravevChatDetail detail;
    const Json* data = json::member(answer, "data");
    // Without a data object the result is an empty thread, not an error.
    if (!data || !data->is_object()) return detail;
    for (const Json& turn : json::getArray(*data, "dataList")) {
        if (!turn.is_object()) continue;
        // A blank prompt adds no user message, but the answer below is still added.
        if (const QString prompt = text::trim(textOf(turn, "search")); !prompt.isEmpty())
            detail.messages.append(RAzaravevChatMessage::user(prompt));
        RAzaravevChatMessage m;
        m.html = textOf(turn, "response");
        m.text = razaravevPlainText(m.html);
        const Json* artefactsValue = json::member(turn, "artefacts");
        const QList<RAzaravevArtefact> artefacts =
            artefactsValue ? RAzaravevArtefactMapper::fromRaw(*artefactsValue) : QList<RAzaravevArtefact>{};
        m.steps = stepsOf(turn);
        m.connectors = RAzaravevRunEventMapper::connectors(json::getArray(turn, "connectors"));
        // Needs the artefacts read above, because charts inside them are shown with the answer as
        // well.
        m.graphs = joinedGraphs(chartsOf(graphsMember(turn)), artefacts);
        const QString feedback = text::trim(textOf(turn, "feedback_type")).toLower();
        // The text is already in lower case, so "Like" is stored as "like"; other values leave the
        // feedback unset.
        if (feedback == QLatin1String("like") || feedback == QLatin1String("dislike")) m.feedback = feedback;
        // Sources of all turns share one flat list, and sourceCount tells how many belong to this
        // answer. With turns of 2 and 3 sources, the second answer owns positions 2 to 4, so the
        // order of turns and sources must be kept.
        for (const Json& s : json::getArray(turn, "sources")) {
            if (!s.is_object()) continue;
            detail.sources.append(RAzaravevRunEventMapper::source(s));
            ++m.sourceCount;
        }
        detail.messages.append(std::move(m));
        detail.artefacts += artefacts;
    }
    const Json* chatArtefacts = json::member(*data, "artefacts");
    const QList<RAzaravevArtefact> chatLevel =
        chatArtefacts ? RAzaravevArtefactMapper::fromRaw(*chatArtefacts) : QList<RAzaravevArtefact>{};
    detail.artefacts += chatLevel;
    const QList<RAzaravevGraph> chatGraphs = joinedGraphs(chartsOf(graphsMember(*data)), chatLevel);
    // Charts of the chat need an answer to hang on. Without one they are not attached to a
    // message, though charts carried by artefacts remain in detail.artefacts.
    if (!chatGraphs.isEmpty() && !detail.messages.isEmpty() && !detail.messages.last().isUser) {
        RAzaravevChatMessage& last = detail.messages.last();
        // The artefact argument is empty because chatGraphs already includes the charts of the
        // chat's artefacts.
        last.graphs = joinedGraphs(last.graphs, {}, chatGraphs);
    }
    // fromRaw removes repeats only within one value, so the same artefact can come from two turns
    // or from both levels. Turns were added first, so their copy wins over the chat's.
    detail.artefacts = RAzaravevArtefactMapper::merge(detail.artefacts);
    return detail;
}

}  // namespace tovik::razaravev
