/*
 * Turns a chart's values into a fixed-height Qt Charts view that ignores the mouse. The values are
 * smoothed to a spline, which serves both as the top of a fading area and as the thick line over
 * it, while a dashed line marks the first value. All series share two hidden axes, whose ranges
 * come from the data. The install function puts the builder in the slot through which other code
 * reaches it.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_chart_plot.h"

#include "core/theme/theme_tokens.h"
#include "features/gpt_stock/gpt_stock_registration.h"
#include "features/gpt_stock/presentation/chart/natural_spline.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace tovik::gpt_stock {

// Needs at least one value, as the first, the lowest and the highest are read without a check. The
// view is returned without a parent.
QWidget* gptStockChartPlot(const StockChart& chart, const QString& range, bool embedded) {
    const QColor trend =
        gptStockChartRises(chart) ? core::tokens::color::trendUp : core::tokens::color::trendDown;
    const QList<double>& values = chart.values;
    auto* qc = new QChart;
    qc->legend()->hide();
    qc->setBackgroundVisible(false);
    qc->setPlotAreaBackgroundVisible(false);
    qc->setMargins(QMargins(0, 0, 0, 0));
    qc->layout()->setContentsMargins(0, 0, 0, 0);
    qc->setAnimationOptions(QChart::NoAnimation);

    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const QList<QPointF> curve = sampleNaturalSpline(values);
    // A spline can swing past its points between two of them, so the range covers the sampled
    // curve as well as the values; otherwise the peaks would be cut off.
    double minY = *lo, maxY = *hi;
    for (const QPointF& p : curve) {
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Equal values would give a range of no height. Values that are all 50 get 49 to 51, so the
    // line runs through the middle.
    if (maxY - minY < 1e-9) {
        minY -= 1;
        maxY += 1;
    }
    // The dashed line at the first value, behind the area.
    auto* first = new QLineSeries;
    first->append(0, values.first());
    first->append(double(values.size() - 1), values.first());
    QColor faint = trend;
    faint.setAlphaF(0.25);
    QPen dash(faint, 1.2);
    // Qt counts dashes in pen widths, so dividing by 1.2 gives 8 drawn and 6 left open.
    dash.setDashPattern({8 / 1.2, 6 / 1.2});
    first->setPen(dash);

    auto* upper = new QLineSeries;
    upper->append(curve);
    auto* lower = new QLineSeries;
    lower->append(0, minY);
    lower->append(double(values.size() - 1), minY);
    auto* area = new QAreaSeries(upper, lower);
    area->setPen(Qt::NoPen);  // the area's own outline would run down both ends
    auto* edge = new QLineSeries;
    edge->append(curve);
    edge->setPen(QPen(trend, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // In this mode 0 to 1 spans the area's own bounding box, so the fade fits any size.
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    QColor top = trend, mid = trend, bottom = trend;
    top.setAlphaF(0.30);
    mid.setAlphaF(0.04);
    bottom.setAlphaF(0.0);
    fill.setColorAt(0, top);
    fill.setColorAt(0.6, mid);
    fill.setColorAt(1, bottom);
    area->setBrush(fill);

    // Series are drawn in the order they are added, so the edge ends up on top.
    qc->addSeries(first);
    qc->addSeries(area);
    qc->addSeries(edge);
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setRange(0, double(values.size() - 1));
    y->setRange(minY, maxY);
    for (QValueAxis* a : {x, y}) {
        a->setVisible(false);
        a->setGridLineVisible(false);
        a->setLabelsVisible(false);
    }
    // An axis must belong to the chart before a series can be attached to it.
    qc->addAxis(x, Qt::AlignBottom);
    qc->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(first), static_cast<QAbstractSeries*>(area),
                               static_cast<QAbstractSeries*>(edge)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // The view takes ownership of the chart, and the chart of its series and axes.
    auto* view = new QChartView(qc);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    view->setAttribute(Qt::WA_TransparentForMouseEvents);  // no tooltip, zoom or selection
    view->setFixedHeight(gptStockPlotHeight(embedded));
    view->setObjectName(QStringLiteral("stock-graph-plot"));
    // Symbol, range and number of values, such as XYZ|1D|30. Charts that differ only in the values
    // themselves get the same identity.
    view->setProperty("chartIdentity", chart.symbol + u'|' + range + u'|' + QString::number(values.size()));
    return view;
}

void installGptStockChartPlot() {
    stockPlotMaker() = &gptStockChartPlot;
}

}  // namespace tovik::gpt_stock
