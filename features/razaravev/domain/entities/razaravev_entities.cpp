/*
 * Gives the answer's value types their display labels, merge keys and ready-made chat messages,
 * and holds the fixed list of selectable models. The merge helpers build on each other: chart
 * labels feed the chart key, and the key decides which charts count as repeats when a live answer
 * folds in new ones. Nearly everything here is computed from the arguments or the object alone;
 * the shared state is constant tables built on first use.
 */
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"
#include "features/razaravev/domain/entities/razaravev_chat_message.h"
#include "features/razaravev/domain/entities/razaravev_failures.h"
#include "features/razaravev/domain/entities/razaravev_live_answer.h"
#include "features/razaravev/domain/entities/razaravev_model.h"

#include <QSet>

namespace tovik::razaravev {

// The core qualifier is needed: a plain errorText(e) would find this function again and recurse
// without end.
QString errorText(const std::exception_ptr& e) {
    return core::errorText(e);
}

QString RAzaravevAnswerStep::durationLabel() const {
    // Must come before the modulo test, since 0 % 1000 is 0 and would give "0s". Negative
    // durations end here too.
    if (durationMs < 1) return QStringLiteral("0.0s");
    if (durationMs % 1000 == 0) return QString::number(durationMs / 1000) + u's';
    // Rounds to one decimal, so 1960 ms reads "2.0s" while exactly 2000 ms reads "2s".
    return QString::number(double(durationMs) / 1000.0, 'f', 1) + u's';
}

QString RAzaravevConnector::tagLabel() const {
    if (!title.isEmpty()) return title;
    if (!product.isEmpty()) return product;
    return name;
}

QString graphTypeName(RAzaravevGraphType type) {
    switch (type) {
        case RAzaravevGraphType::line:
            return QStringLiteral("line");
        case RAzaravevGraphType::area:
            return QStringLiteral("area");
        case RAzaravevGraphType::bar:
            return QStringLiteral("bar");
        case RAzaravevGraphType::pie:
            return QStringLiteral("pie");
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return QStringLiteral("bar");
}

QStringList RAzaravevGraph::labels() const {
    QStringList out;
    // first() must not be called on an empty list.
    if (series.isEmpty()) return out;
    for (const RAzaravevGraphPoint& p : series.first().points) out.append(p.label);
    return out;
}

QString graphKey(const RAzaravevGraph& graph) {
    if (!graph.id.isEmpty()) return graph.id;
    // A bar chart "Sales" with labels Q1 and Q2 gets "bar:Sales:Q1|Q2". Point values are not in
    // the key, so charts differing only in values count as the same.
    return graphTypeName(graph.type) + u':' + graph.title + u':' + graph.labels().join(u'|');
}

QList<RAzaravevGraph> withoutRepeatedGraphs(const QList<RAzaravevGraph>& graphs) {
    QList<RAzaravevGraph> out;
    QSet<QString> seen;
    for (const RAzaravevGraph& g : graphs) {
        const QString k = graphKey(g);
        if (seen.contains(k)) continue;
        seen.insert(k);
        out.append(g);
    }
    return out;
}

QList<RAzaravevGraph> graphsOf(const QList<RAzaravevArtefact>& artefacts) {
    QList<RAzaravevGraph> out;
    for (const RAzaravevArtefact& a : artefacts)
        if (a.graph) out.append(*a.graph);
    return out;
}

QString artefactKindName(RAzaravevArtefactKind kind) {
    // Indexed by the enum's integer value: a new kind needs its name at the same position here.
    static const char* const kNames[] = {"note",     "code",  "table", "presentation", "spreadsheet",
                                         "document", "image", "graph", "file"};
    return QLatin1String(kNames[int(kind)]);
}

QString RAzaravevArtefact::sizeLabel() const {
    if (sizeBytes < 1) return {};
    if (sizeBytes < 1024) return QString::number(sizeBytes) + QStringLiteral(" B");
    // Rounding can show "1024.0 KB" just below the limit: 1048575 bytes is still under 1024 *
    // 1024.
    if (sizeBytes < 1024 * 1024)
        return QString::number(double(sizeBytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(sizeBytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

RAzaravevChatMessage RAzaravevChatMessage::user(const QString& prompt) {
    RAzaravevChatMessage m;
    m.isUser = true;
    m.text = prompt;
    return m;
}

RAzaravevChatMessage RAzaravevChatMessage::placeholder() {
    RAzaravevChatMessage m;
    // Being incomplete is what sets this apart from a failure, which keeps the default of
    // complete.
    m.isComplete = false;
    return m;
}

RAzaravevChatMessage RAzaravevChatMessage::failure(const QString& text) {
    RAzaravevChatMessage m;
    m.text = text;
    return m;
}

RAzaravevChatMessage RAzaravevChatMessage::answer(const RAzaravevLiveAnswer& live) {
    RAzaravevChatMessage m;
    // Takes the visible HTML, not the raw one, so comments and marks still arriving stay out of
    // the message.
    m.html = live.visibleHtml();
    m.text = live.plainText();
    m.steps = live.steps();
    m.connectors = live.connectors();
    m.graphs = live.graphs();
    m.isComplete = live.done();
    m.sourceCount = int(live.sourceCount());
    return m;
}

const QList<RAzaravevModel>& RAzaravevModels::all() {
    // The first entry doubles as the fallback of byId, so the list must stay non-empty with the
    // default in front.
    static const QList<RAzaravevModel> kModels{
        {QStringLiteral("default"), QStringLiteral("Default"), QStringLiteral("Auto-select best model")},
        {QStringLiteral("gpt-6-astra"), QStringLiteral("GPT-6 Astra"), QStringLiteral("gpt-6-astra")},
        {QStringLiteral("gpt-5.6"), QStringLiteral("GPT-5.6"), QStringLiteral("gpt-5.6")},
        {QStringLiteral("gpt-4.1"), QStringLiteral("GPT-4.1"), QStringLiteral("gpt-4.1")},
        {QStringLiteral("gpt-4o"), QStringLiteral("GPT-4o"), QStringLiteral("gpt-4o")},
        {QStringLiteral("gemini-2.5-flash"), QStringLiteral("Gemini Flash"),
         QStringLiteral("gemini-2.5-flash")},
        {QStringLiteral("gemini-3.1-pro-preview"), QStringLiteral("Gemini 3.1 Pro"),
         QStringLiteral("gemini-3.1-pro-preview")},
    };
    return kModels;
}

// An unknown or empty id yields the first model. The reference points into the static list, so
// callers may keep it.
const RAzaravevModel& RAzaravevModels::byId(const QString& id) {
    for (const RAzaravevModel& m : all())
        if (m.id == id) return m;
    return all().first();
}

}  // namespace tovik::razaravev
