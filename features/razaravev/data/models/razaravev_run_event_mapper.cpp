/*
 * Turns one named server-sent event into a typed run event. fromSse tries the lean reader first
 * and parses the data as JSON only when that declines; fromJson then picks the event type by name
 * and fills it through the shared text, graph and artefact readers. Both ways must give the same
 * result for the same event, so a change to the members read here for steps, sources or answer
 * deltas has to be made in the lean reader too.
 */
#include "features/razaravev/data/models/razaravev_run_event_mapper.h"

#include "features/razaravev/data/models/razaravev_artefact_mapper.h"
#include "features/razaravev/data/models/razaravev_event_reader.h"
#include "features/razaravev/data/models/razaravev_graph_mapper.h"
#include "features/razaravev/data/models/razaravev_json_read.h"
#include "platform/text/trim.h"

namespace tovik::razaravev {
namespace {

// A missing, null or textual "ts" gives 0, since roundedInt takes JSON numbers only.
qint64 tsOf(const Json& object) {
    const Json* v = json::member(object, "ts");
    return v ? roundedInt(*v) : 0;
}

bool isOneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == QLatin1String(n)) return true;
    return false;
}

}  // namespace

RAzaravevSource RAzaravevRunEventMapper::source(const Json& object) {
    RAzaravevSource s;
    s.title = text::trim(textOf(object, "title"));
    // A title that is missing or only blanks gets a fixed word, so a source has a title even when
    // its other members are empty.
    if (s.title.isEmpty()) s.title = QStringLiteral("Source");
    s.domain = textOf(object, {"domain", "site_name"});
    s.url = textOf(object, "url");
    s.snippet = textOf(object, {"snippet", "detail"});
    s.favicon = textOf(object, "favicon");
    return s;
}

QList<RAzaravevConnector> RAzaravevRunEventMapper::connectors(const Json& list) {
    QList<RAzaravevConnector> out;
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        RAzaravevConnector c;
        c.id = textOf(e, "id");
        c.title = textOf(e, "title");
        c.name = textOf(e, "name");
        c.product = textOf(e, "product");
        c.siteName = textOf(e, "site_name");
        c.detail = textOf(e, "detail");
        c.favicon = textOf(e, "favicon");
        const Json* used = json::member(e, "used");
        // Only a JSON true counts; 1 or "true" reads as not used.
        c.used = used && used->is_boolean() && used->get<bool>();
        out.append(std::move(c));
    }
    return out;
}

std::optional<RAzaravevRunEvent> RAzaravevRunEventMapper::fromSse(const core::SseEvent& event) {
    if (event.event.isEmpty()) return std::nullopt;
    // None here means only that the reader declined, not that the event is bad, so the parser must
    // still get its turn.
    if (auto frequent = readFrequentRunEvent(event.event, event.data)) return frequent;
    const std::optional<Json> data = json::parse(event.data);
    // The name is kept in the ignored event, so the caller still learns that something arrived.
    if (!data || !data->is_object()) return RAzaravevRunEventIgnored{event.event};
    return fromJson(event.event, *data);
}

RAzaravevRunEvent RAzaravevRunEventMapper::fromJson(const QString& name, const Json& o) {
    if (name == QLatin1String("step_started"))
        return RAzaravevStepStarted{textOf(o, "id"), textOf(o, "label"), textOf(o, "finding"), tsOf(o)};
    if (name == QLatin1String("step_finding"))
        return RAzaravevStepFinding{textOf(o, "id"), textOf(o, "label"), textOf(o, {"text", "finding"}),
                                    tsOf(o)};
    if (name == QLatin1String("step_completed"))
        return RAzaravevStepCompleted{textOf(o, "id"), textOf(o, "label"), textOf(o, "finding"), tsOf(o)};
    if (name == QLatin1String("sources")) {
        const Json* content = json::member(o, "content");
        // The source may be wrapped in "content" or lie flat in the event; a "content" that is not
        // an object, such as plain text, falls back to the event itself.
        return RAzaravevSourceReceived{source(content && content->is_object() ? *content : o)};
    }
    if (name == QLatin1String("connectors"))
        return RAzaravevConnectorsReceived{connectors(json::getArray(o, "connectors"))};
    if (name == QLatin1String("answer_delta")) return RAzaravevAnswerDelta{textOf(o, "text")};
    if (isOneOf(name, {"graph", "chart", "graphs", "charts"}))
        return RAzaravevGraphsReceived{RAzaravevGraphMapper::fromRaw(o)};
    if (isOneOf(name, {"artefact", "artifact", "file", "artefacts", "artifacts"}))
        return RAzaravevArtefactsReceived{RAzaravevArtefactMapper::fromRaw(o)};
    if (name == QLatin1String("run_done")) {
        const Json* artefacts = json::member(o, "artefacts");
        // A null "graphs" counts as absent here, so "charts" is still read.
        const Json* graphs = firstMember(o, {"graphs", "charts"});
        return RAzaravevRunDone{
            textOf(o, "chat_id"),
            artefacts ? RAzaravevArtefactMapper::fromRaw(*artefacts) : QList<RAzaravevArtefact>{},
            graphs ? RAzaravevGraphMapper::fromRaw(*graphs) : QList<RAzaravevGraph>{}};
    }
    // Unknown names are not an error, so an event type added by the server does not break a
    // running stream.
    return RAzaravevRunEventIgnored{name};
}

}  // namespace tovik::razaravev
