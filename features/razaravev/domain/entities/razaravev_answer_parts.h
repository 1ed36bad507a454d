#pragma once
// The pieces a research answer is made of: its steps, web sources, connector apps, charts and the
// files a run produced. Plain values compared field by field; lists are never changed in place.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tovik::razaravev {

struct RAzaravevAnswerStep {
    QString id;
    QString label;
    QString meta;  // the step's latest finding
    qint64 durationMs = 0;
    bool isDone = false;

    // "0.0s" below 1 ms, whole seconds as "2s", otherwise one decimal ("1.5s").
    QString durationLabel() const;
    bool operator==(const RAzaravevAnswerStep&) const = default;
};

struct RAzaravevSource {
    QString title = QStringLiteral("Source");
    QString domain;
    QString url;
    QString snippet;
    QString favicon;
    bool operator==(const RAzaravevSource&) const = default;
};

struct RAzaravevConnector {
    QString id, title, name, product, siteName, detail, favicon;
    bool used = false;

    QString tagLabel() const;  // title, else product, else name
    bool operator==(const RAzaravevConnector&) const = default;
};

enum class RAzaravevGraphType { line, area, bar, pie };
QString graphTypeName(RAzaravevGraphType type);

struct RAzaravevGraphPoint {
    QString label;
    double value = 0;
    bool operator==(const RAzaravevGraphPoint&) const = default;
};

struct RAzaravevGraphSeries {
    QString name;
    QList<RAzaravevGraphPoint> points;
    bool operator==(const RAzaravevGraphSeries&) const = default;
};

struct RAzaravevGraph {
    QString id;
    QString title;
    RAzaravevGraphType type = RAzaravevGraphType::bar;
    QList<RAzaravevGraphSeries> series;

    QStringList labels() const;  // of the first series
    bool operator==(const RAzaravevGraph&) const = default;
};

enum class RAzaravevArtefactKind {
    note,
    code,
    table,
    presentation,
    spreadsheet,
    document,
    image,
    graph,
    file
};
QString artefactKindName(RAzaravevArtefactKind kind);

struct RAzaravevArtefact {
    QString id;
    QString title;
    RAzaravevArtefactKind kind = RAzaravevArtefactKind::note;
    QString preview;
    QString mime;
    qint64 sizeBytes = 0;
    QString downloadUrl;
    std::optional<RAzaravevGraph> graph;

    bool canDownload() const { return !id.isEmpty() || !downloadUrl.isEmpty(); }
    QString sizeLabel() const;  // "", "1023 B", "1.5 KB", "1.0 MB"
    bool operator==(const RAzaravevArtefact&) const = default;
};

// The identity of a chart in merges: its id, else its type, title and labels.
QString graphKey(const RAzaravevGraph& graph);
// The charts without repeated keys, the first of each kept.
QList<RAzaravevGraph> withoutRepeatedGraphs(const QList<RAzaravevGraph>& graphs);
// The charts the artefacts carry, in order.
QList<RAzaravevGraph> graphsOf(const QList<RAzaravevArtefact>& artefacts);

// A downloaded artefact: a web address to open, or the file's bytes.
struct RAzaravevArtefactFile {
    std::optional<QString> url;
    std::optional<QByteArray> bytes;
};

}  // namespace tovik::razaravev
