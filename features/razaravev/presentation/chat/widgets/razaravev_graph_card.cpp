/*
 * Draws one graph as a themed card with Qt Charts: a pie from the first series, or bars, lines or
 * areas over a shared pair of axes. The constructor creates the view, lets one of the two build
 * methods fill its chart, and only then applies the theme colours, because these are set on axes
 * and slices that must already exist. Series colours come from a fixed palette and stay the same
 * across themes, while text, grid and frame are recoloured by event(). Clicks on the data end in
 * showTooltip().
 */
#include "features/razaravev/presentation/chat/widgets/razaravev_graph_card.h"

#include "core/theme/theme_scope.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_graph_cards.h"
#include "features/razaravev/razaravev_registration.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace tovik::razaravev {

// The double modulo keeps negative indexes in range too: 7 gives entry 2, and -1 gives -1 + 5 = 4.
// From the sixth series or slice on, colours repeat.
QColor razaravevChartColor(int index) {
    static const QRgb kPalette[] = {0xFF4C7DFF, 0xFF8B5CF6, 0xFF1F9D6A, 0xFFEC4899, 0xFFF59E0B};
    return QColor::fromRgba(kPalette[((index % 5) + 5) % 5]);
}

RAzaravevGraphCard::RAzaravevGraphCard(RAzaravevGraph graph, QWidget* parent)
    : QFrame(parent), _graph(std::move(graph)) {
    setObjectName(QStringLiteral("razaravevGraphCard"));
    auto* v = ui::vbox(this, 8, QMargins(12, 12, 12, 12));
    // Without a title no label is made, so _title has to be checked before use, as applyColors()
    // does.
    if (!_graph.title.isEmpty()) {
        _title = new QLabel(_graph.title, this);
        _title->setFont(ui::AppTheme::textStylesOrCompact(this).text16.font());
        v->addWidget(_title);
    }
    // The view takes ownership of the chart. Its background and the chart's own are switched off
    // so that the card's fill shows through.
    _view = new QChartView(new QChart(), this);
    _view->setRenderHint(QPainter::Antialiasing);
    _view->setFixedHeight(kChartHeight);
    _view->setStyleSheet(QStringLiteral("background: transparent"));
    _view->chart()->setBackgroundVisible(false);
    _view->chart()->setMargins(QMargins(0, 0, 0, 0));
    _view->chart()->legend()->setAlignment(Qt::AlignBottom);
    v->addWidget(_view);
    if (_graph.type == RAzaravevGraphType::pie)
        buildPie();
    else
        buildCartesian();
    applyColors();
}

bool RAzaravevGraphCard::event(QEvent* e) {
    // Colours set on the chart's parts stay as set: a theme switch (or a card moved into another
    // theme's tree) sets them anew.
    if (e->type() == core::ThemeScope::themeChangedEvent() || e->type() == QEvent::ParentChange) applyColors();
    return QFrame::event(e);
}

// Can run any number of times, since it only overwrites colours. It needs _view to be set.
void RAzaravevGraphCard::applyColors() {
    const auto& scheme = ui::schemeOf(this);
    // The rule is tied to the object name set in the constructor, so border and radius stay off
    // the child widgets. Changing one name without the other would lose the frame.
    setStyleSheet(
        QStringLiteral("#razaravevGraphCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(scheme.surfaceContainerLow.name(QColor::HexArgb),
                 scheme.outlineVariant.name(QColor::HexArgb)));
    if (_title) {
        QPalette pal = _title->palette();
        pal.setColor(QPalette::WindowText, scheme.onSurface);
        _title->setPalette(pal);
    }
    QChart* c = chart();
    c->legend()->setLabelColor(scheme.onSurface);
    // A pie chart has no axes, so this loop does nothing there; the slice labels are handled below
    // instead.
    for (QAbstractAxis* axis : c->axes()) {
        axis->setLabelsColor(scheme.onSurface);
        QPen grid(scheme.outlineVariant);
        grid.setWidthF(0.7);
        axis->setGridLinePen(grid);
    }
    for (QAbstractSeries* series : c->series())
        if (auto* pie = qobject_cast<QPieSeries*>(series))
            for (QPieSlice* slice : pie->slices()) slice->setLabelColor(scheme.onSurface);
}

QChart* RAzaravevGraphCard::chart() const {
    return _view->chart();
}

// Keeps the text in _tooltip as well as showing it at the mouse position.
void RAzaravevGraphCard::showTooltip(const QString& text) {
    _tooltip = text;
    QToolTip::showText(QCursor::pos(), text, _view);
}

// Only the first series is drawn; a graph without series gives an empty pie.
void RAzaravevGraphCard::buildPie() {
    auto* pie = new QPieSeries();
    const QList<RAzaravevGraphPoint> points =
        _graph.series.isEmpty() ? QList<RAzaravevGraphPoint>{} : _graph.series.first().points;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // A slice cannot stand for a negative share, so -3 is drawn as 0, while the tooltip below
        // still shows the point's own value.
        QPieSlice* slice = pie->append(points[i].label, std::max(0.0, points[i].value));
        slice->setColor(razaravevChartColor(int(i)));
        slice->setLabelVisible(true);
        slice->setExploded(false);
        connect(slice, &QPieSlice::clicked, this, [this, p = points[i]] {
            // Both texts go into a single arg() call, so a label that itself contains "%2" is left
            // as it is.
            showTooltip(QStringLiteral("%1: %2").arg(p.label, QString::number(p.value)));
        });
    }
    chart()->addSeries(pie);
    chart()->legend()->setVisible(true);
}

// Axes and series must both be in the chart before attachAxis() can link them, so the axes are
// added first and each series is added before it is attached.
void RAzaravevGraphCard::buildCartesian() {
    const QFont axisFont = ui::AppTheme::textStylesOrCompact(this).text11.font();
    const QStringList labels = _graph.labels();
    auto* x = new QBarCategoryAxis();
    x->append(labels);
    x->setGridLineVisible(false);
    x->setLabelsFont(axisFont);
    auto* y = new QValueAxis();
    y->setLabelsFont(axisFont);
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
    // Starting both at 0 keeps the zero line within the value axis, even when the values are all
    // positive or all negative.
    double low = 0, high = 0;
    bool named = false;
    QBarSeries* bars = nullptr;
    for (qsizetype s = 0; s < _graph.series.size(); ++s) {
        const RAzaravevGraphSeries& series = _graph.series[s];
        const QColor color = razaravevChartColor(int(s));
        named = named || !series.name.isEmpty();
        for (const RAzaravevGraphPoint& p : series.points) {
            low = std::min(low, p.value);
            high = std::max(high, p.value);
        }
        // The series is captured by copy, so the handler does not depend on the loop's reference.
        // The index comes from a click and is checked before it is used.
        const auto tip = [this, series](int index) {
            if (index < 0 || index >= series.points.size()) return;
            const RAzaravevGraphPoint& p = series.points[index];
            showTooltip(
                series.name.isEmpty()
                    ? QStringLiteral("%1: %2").arg(p.label, QString::number(p.value))
                    : QStringLiteral("%1 · %2: %3").arg(series.name, p.label, QString::number(p.value)));
        };
        // All series share one QBarSeries, made on the first pass, with one QBarSet each. Bars of
        // the same category therefore stand side by side: two series of three points give three
        // pairs.
        if (_graph.type == RAzaravevGraphType::bar) {
            if (!bars) {
                bars = new QBarSeries();
                chart()->addSeries(bars);
                bars->attachAxis(x);
                bars->attachAxis(y);
            }
            auto* set = new QBarSet(series.name);
            set->setColor(color);
            set->setBorderColor(color);
            for (const RAzaravevGraphPoint& p : series.points) set->append(p.value);
            connect(set, &QBarSet::clicked, this, tip);
            bars->append(set);
            continue;
        }
        // Points sit at the middle of their category, between the ticks.
        auto* line = new QLineSeries();
        for (qsizetype i = 0; i < series.points.size(); ++i) line->append(double(i), series.points[i].value);
        line->setName(series.name);
        QPen pen(color);
        pen.setWidthF(2);
        line->setPen(pen);
        // A click reports a position on the axis, not an index. Since point i lies at x = i,
        // rounding finds the nearest one: 1.8 gives point 2.
        const auto byX = [tip](const QPointF& point) { tip(int(std::lround(point.x()))); };
        if (_graph.type == RAzaravevGraphType::area) {
            auto* area = new QAreaSeries(line);
            area->setName(series.name);
            area->setColor(paint::withAlpha(color, 0.35));
            area->setPen(Qt::NoPen);  // the outline runs along the top only: the line below
            connect(area, &QAreaSeries::clicked, this, byX);
            chart()->addSeries(area);
            area->attachAxis(x);
            area->attachAxis(y);
            // The top edge is a separate series with the same points, because the area itself is
            // drawn without a pen.
            auto* topLine = new QLineSeries();
            topLine->append(line->points());
            topLine->setPen(pen);
            chart()->addSeries(topLine);
            topLine->attachAxis(x);
            topLine->attachAxis(y);
            // The area already has its legend entry, so the edge's marker is hidden to avoid a
            // second one. Markers exist only once the series is in the chart.
            for (QLegendMarker* m : chart()->legend()->markers(topLine)) m->setVisible(false);
        } else {
            connect(line, &QLineSeries::clicked, this, byX);
            chart()->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(y);
        }
    }
    if (_graph.type != RAzaravevGraphType::bar) {
        // The line series run on index positions: the category axis spans them.
        x->setRange(labels.isEmpty() ? QString() : labels.first(),
                    labels.isEmpty() ? QString() : labels.last());
    }
    // Leaves 5 percent of room above the highest value: values 3 and 8 give 0 to 8.4. If every
    // value is 0, or there are none, the range is 0 to 1, so it never collapses to a point.
    y->setRange(low, high > low ? high * 1.05 : low + 1);
    // One named series is enough to show the legend; with none it would hold only blank entries.
    chart()->legend()->setVisible(named);
}

// Has to run before the first graph card is wanted from this maker. The card takes its own copy of
// the graph, so the caller's may go away afterwards.
void installRAzaravevChartCards() {
    graphCardMaker() = [](const RAzaravevGraph& graph, QWidget* parent) -> QWidget* {
        return new RAzaravevGraphCard(graph, parent);
    };
}

}  // namespace tovik::razaravev
