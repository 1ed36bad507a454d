/*
 * Turns loosely shaped JSON into a list of artefacts, whether it arrives as an array, a wrapper
 * object or one bare artefact. fromRaw chooses the shape, fromMap builds one artefact or refuses
 * it, and merge drops repeats by key. An array is merged as it is read, but a caller that joins
 * several results has to call merge again. No state is kept between calls except a constant table
 * of kind names.
 */
#include "features/razaravev/data/models/razaravev_artefact_mapper.h"

#include "features/razaravev/data/models/razaravev_graph_mapper.h"
#include "features/razaravev/data/models/razaravev_json_read.h"
#include "platform/text/trim.h"

#include <QSet>
#include <QUrl>

namespace tovik::razaravev {
namespace {

// The decoded last path segment of a download address ("" without one).
QString fileNameOf(const QString& address) {
    if (address.isEmpty()) return {};
    // Strict parsing makes a malformed address invalid, so it gives no name instead of a mangled
    // one.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return {};
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty()) return {};
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole path.
    // "/out/a%20b.csv" gives "a b.csv", and a path ending in a slash gives "".
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The match is exact and case-sensitive. A known word wins over the chart, so "table" with a chart
// stays a table; the chart only decides for unknown or empty words.
RAzaravevArtefactKind kindOf(const QString& text, bool hasChart) {
    static const QHash<QString, RAzaravevArtefactKind> kKinds{
        {QStringLiteral("code"), RAzaravevArtefactKind::code},
        {QStringLiteral("table"), RAzaravevArtefactKind::table},
        {QStringLiteral("presentation"), RAzaravevArtefactKind::presentation},
        {QStringLiteral("pptx"), RAzaravevArtefactKind::presentation},
        {QStringLiteral("ppt"), RAzaravevArtefactKind::presentation},
        {QStringLiteral("spreadsheet"), RAzaravevArtefactKind::spreadsheet},
        {QStringLiteral("xlsx"), RAzaravevArtefactKind::spreadsheet},
        {QStringLiteral("xls"), RAzaravevArtefactKind::spreadsheet},
        {QStringLiteral("csv"), RAzaravevArtefactKind::spreadsheet},
        {QStringLiteral("document"), RAzaravevArtefactKind::document},
        {QStringLiteral("pdf"), RAzaravevArtefactKind::document},
        {QStringLiteral("doc"), RAzaravevArtefactKind::document},
        {QStringLiteral("docx"), RAzaravevArtefactKind::document},
        {QStringLiteral("image"), RAzaravevArtefactKind::image},
        {QStringLiteral("png"), RAzaravevArtefactKind::image},
        {QStringLiteral("jpg"), RAzaravevArtefactKind::image},
        {QStringLiteral("jpeg"), RAzaravevArtefactKind::image},
        {QStringLiteral("graph"), RAzaravevArtefactKind::graph},
        {QStringLiteral("chart"), RAzaravevArtefactKind::graph},
        {QStringLiteral("file"), RAzaravevArtefactKind::file},
    };
    if (auto it = kKinds.find(text); it != kKinds.end()) return *it;
    return hasChart ? RAzaravevArtefactKind::graph : RAzaravevArtefactKind::note;
}

// The prefixes keep an id from colliding with an equal address or title. The kind is part of the
// title key so that a table and a chart with the same title both survive.
QString keyOf(const RAzaravevArtefact& a) {
    if (!a.id.isEmpty()) return QStringLiteral("id:") + a.id;
    if (!a.downloadUrl.isEmpty()) return QStringLiteral("url:") + a.downloadUrl;
    return QStringLiteral("title:") + artefactKindName(a.kind) + u':' + a.title;
}

QList<RAzaravevArtefact> artefactsFromList(const Json& list) {
    QList<RAzaravevArtefact> out;
    for (const Json& e : list)
        if (e.is_object())
            if (std::optional<RAzaravevArtefact> a = RAzaravevArtefactMapper::fromMap(e))
                out.append(std::move(*a));
    return RAzaravevArtefactMapper::merge(out);
}

}  // namespace

std::optional<RAzaravevArtefact> RAzaravevArtefactMapper::fromMap(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    RAzaravevArtefact a;
    // Read first, because a chart lets an artefact without a title through and also decides the
    // fallback kind.
    a.graph = RAzaravevGraphMapper::fromMap(object);
    a.downloadUrl = text::trim(textOf(object, "download_url"));
    a.title = text::trim(textOf(object, "title"));
    if (a.title.isEmpty()) a.title = text::trim(textOf(object, "name"));
    if (a.title.isEmpty()) a.title = fileNameOf(a.downloadUrl);
    // Past this check an empty title implies a graph, which is what makes the later read of
    // a.graph->title valid.
    if (a.title.isEmpty() && !a.graph) return std::nullopt;
    a.preview = textOf(object, {"preview", "detail"});
    // Only a JSON number sets the size; a number written as text leaves the field at its default.
    if (const Json* bytes = json::member(object, "bytes"); bytes && bytes->is_number())
        a.sizeBytes = roundedInt(*bytes);
    a.id = textOf(object, "id");
    a.mime = textOf(object, "mime");
    if (a.title.isEmpty()) a.title = a.graph->title;
    a.kind = kindOf(textOf(object, {"kind", "type"}), a.graph.has_value());
    return a;
}

QList<RAzaravevArtefact> RAzaravevArtefactMapper::fromRaw(const Json& value) {
    if (value.is_array()) return artefactsFromList(value);
    if (!value.is_object()) return {};
    // The order is the priority. A key whose value yields no artefact does not end the search: an
    // empty "artefacts" beside a filled "files" gives the files.
    for (const char* key : {"artefacts", "artifacts", "files", "artefact", "artifact", "file", "items"}) {
        const Json* m = json::member(value, key);
        if (!m) continue;
        if (m->is_array()) {
            QList<RAzaravevArtefact> list = artefactsFromList(*m);
            if (!list.isEmpty()) return list;
        } else if (m->is_object()) {
            if (std::optional<RAzaravevArtefact> a = fromMap(*m)) return {std::move(*a)};
        }
    }
    // The object itself is tried last, so a wrapper with its own title is not taken for an
    // artefact while it holds usable ones.
    if (std::optional<RAzaravevArtefact> a = fromMap(value)) return {std::move(*a)};
    return {};
}

// The order of the input is kept. Two entries for one address stay separate when only one of them
// has an id, since their keys differ.
QList<RAzaravevArtefact> RAzaravevArtefactMapper::merge(const QList<RAzaravevArtefact>& artefacts) {
    QList<RAzaravevArtefact> out;
    QSet<QString> seen;
    for (const RAzaravevArtefact& a : artefacts) {
        const QString k = keyOf(a);
        if (seen.contains(k)) continue;
        seen.insert(k);
        out.append(a);
    }
    return out;
}

QList<RAzaravevGraph> RAzaravevArtefactMapper::graphsFrom(const QList<RAzaravevArtefact>& artefacts) {
    return graphsOf(artefacts);
}

}  // namespace tovik::razaravev
