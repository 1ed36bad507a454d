#pragma once
// One research chart as a card: a pie for pie charts (first series only, labels on the slices,
// legend below), otherwise a category-axis chart of lines, areas or columns; 240 px high, titled
// when the chart has a title; tooltips from the series' click signals.
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"

#include <QColor>
#include <QFrame>

class QChart;
class QChartView;
class QLabel;

namespace tovik::razaravev {

// The five chart colours, in order and repeated.
QColor razaravevChartColor(int index);

class RAzaravevGraphCard : public QFrame {
    Q_OBJECT
  public:
    explicit RAzaravevGraphCard(RAzaravevGraph graph, QWidget* parent = nullptr);
    static constexpr int kChartHeight = 240;

    const RAzaravevGraph& graph() const { return _graph; }
    QChart* chart() const;
    QChartView* chartView() const { return _view; }
    QLabel* titleLabel() const { return _title; }
    // The tooltip the last click on a point showed.
    const QString& lastTooltip() const { return _tooltip; }

  protected:
    bool event(QEvent* e) override;

  private:
    // The card's, the title's and the chart's colours from the theme around the card.
    void applyColors();
    void buildPie();
    void buildCartesian();
    void showTooltip(const QString& text);

    RAzaravevGraph _graph;
    QChartView* _view = nullptr;
    QLabel* _title = nullptr;
    QString _tooltip;
};

}  // namespace tovik::razaravev
