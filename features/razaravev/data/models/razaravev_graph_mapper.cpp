/*
 * Reads charts out of loosely shaped JSON, skipping what cannot be drawn. Raw input goes to
 * fromRaw, which finds the chart objects and hands each to fromMap; that collects the series first
 * and gives a graph only if at least one of them has a point. Labels are read once per chart and
 * shared by its series. No state is kept between calls.
 */
#include "features/razaravev/data/models/razaravev_graph_mapper.h"

#include "features/razaravev/data/models/razaravev_json_read.h"
#include "platform/text/trim.h"

namespace tovik::razaravev {
namespace {

QStringList labelsOf(const Json& chart) {
    QStringList out;
    const Json* v = firstMember(chart, {"labels", "categories", "x", "x_axis"});
    // A member that is present but not an array ends the search here; points then get their
    // position as label.
    if (!v || !v->is_array()) return out;
    for (const Json& e : *v) out.append(json::asText(e));
    return out;
}

QList<RAzaravevGraphPoint> pointsOf(const Json* value, const QStringList& labels) {
    QList<RAzaravevGraphPoint> out;
    if (!value || !value->is_array() || value->empty()) return out;
    // The object form is taken only when every element is an object. In a mixed array the numbers
    // are read and the objects are skipped, since numberOf gives none for them.
    bool allObjects = true;
    for (const Json& e : *value) allObjects = allObjects && e.is_object();
    if (allObjects) {
        for (const Json& e : *value) {
            const Json* n = firstMember(e, {"value", "y"});
            const std::optional<double> number = n ? numberOf(*n) : std::nullopt;
            if (!number) continue;
            out.append({textOf(e, {"label", "x", "name"}), *number});
        }
        return out;
    }
    for (const Json& e : *value) {
        const std::optional<double> number = numberOf(e);
        if (!number) continue;
        const qsizetype i = out.size();
        // With labels ["a"] and values [5, 7] the points are ("a", 5) and ("2", 7): past the end
        // of the labels the 1-based position stands in.
        out.append({i < labels.size() ? labels[i] : QString::number(i + 1), *number});
    }
    return out;
}

QList<RAzaravevGraphSeries> seriesOf(const Json& chart) {
    const QStringList labels = labelsOf(chart);
    QList<RAzaravevGraphSeries> out;
    if (const Json* list = firstMember(chart, {"series", "datasets"}); list && list->is_array()) {
        for (const Json& s : *list) {
            if (!s.is_object()) continue;
            QList<RAzaravevGraphPoint> points =
                pointsOf(firstMember(s, {"data", "values", "points", "y"}), labels);
            if (!points.isEmpty()) out.append({textOf(s, {"name", "label"}), std::move(points)});
        }
        // The chart's own points are read only when no listed series gave a point, so the two
        // forms are never merged.
        if (!out.isEmpty()) return out;
    }
    QList<RAzaravevGraphPoint> points =
        pointsOf(firstMember(chart, {"points", "values", "data", "y"}), labels);
    if (!points.isEmpty()) out.append({textOf(chart, "series_name"), std::move(points)});
    return out;
}

RAzaravevGraphType typeOf(const QString& text) {
    if (text == QLatin1String("line") || text == QLatin1String("spline")) return RAzaravevGraphType::line;
    if (text == QLatin1String("area")) return RAzaravevGraphType::area;
    if (text == QLatin1String("pie") || text == QLatin1String("donut") || text == QLatin1String("doughnut"))
        return RAzaravevGraphType::pie;
    // An unknown or missing type still draws, as bars. The comparison is exact, so "Line" ends
    // here too.
    return RAzaravevGraphType::bar;
}

QList<RAzaravevGraph> graphsFromList(const Json& list) {
    QList<RAzaravevGraph> out;
    for (const Json& e : list)
        if (e.is_object())
            if (std::optional<RAzaravevGraph> g = RAzaravevGraphMapper::fromMap(e)) out.append(std::move(*g));
    return out;
}

}  // namespace

std::optional<RAzaravevGraph> RAzaravevGraphMapper::fromMap(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    QList<RAzaravevGraphSeries> series = seriesOf(object);
    if (series.isEmpty()) return std::nullopt;
    RAzaravevGraph g;
    g.title = text::trim(textOf(object, "title"));
    g.id = textOf(object, "id");
    g.type = typeOf(textOf(object, {"type", "chart", "chart_type", "kind"}));
    g.series = std::move(series);
    return g;
}

QList<RAzaravevGraph> RAzaravevGraphMapper::fromRaw(const Json& value) {
    if (value.is_array()) return graphsFromList(value);
    if (!value.is_object()) return {};
    for (const char* key : {"graphs", "charts", "graph", "chart", "items"}) {
        const Json* m = json::member(value, key);
        if (!m) continue;
        if (m->is_array()) {
            QList<RAzaravevGraph> list = graphsFromList(*m);
            // An empty result does not end the search: with "graphs": [] and a filled "charts",
            // the loop goes on and returns the latter.
            if (!list.isEmpty()) return list;
        } else if (m->is_object()) {
            if (std::optional<RAzaravevGraph> g = fromMap(*m)) return {std::move(*g)};
        }
    }
    // Last resort: the object may be a chart itself, with its series or points at the top level.
    if (std::optional<RAzaravevGraph> g = fromMap(value)) return {std::move(*g)};
    return {};
}

}  // namespace tovik::razaravev
