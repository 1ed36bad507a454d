// The tabs after the Overview: each shows its placeholder while loading, its empty text
// without data, else its content.
#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_analysis_tab.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_details_sections.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_financial_tab.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_holders_tab.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_predictions_tab.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_table.h"
#include "platform/text/iso_time.h"
#include "ui_kit/components/forms/tovik_input_field.h"


namespace tovik::gpt_stock {
namespace {

using namespace num_format;

QWidget* padded(bool inCard, const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    const int side = inCard ? 16 : 24;
    ui::vbox(w, 14, QMargins(side, 16, side, 16));
    return w;
}

void add(QWidget* w, QWidget* child) {
    static_cast<QVBoxLayout*>(w->layout())->addWidget(child);
}

QWidget* emptyText(const QString& text) {
    auto* t = ui::styledText(text, 14, 400, ui::schemeOf(nullptr).onSurfaceVariant, 0, Qt::AlignCenter);
    t->setObjectName(QStringLiteral("stock-tab-empty"));
    return t;
}

QString dayOf(const StockDate& d) {
    return date_format::formatMMMddyyyy(d);
}

QWidget* metricBox(const QString& label, const QString& value) {
    const auto& scheme = ui::schemeOf(nullptr);
    auto* box = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = scheme.surfaceContainerLow, .border = QColor(Qt::transparent), .radius = 8});
    box->setObjectName(QStringLiteral("stock-metric-box"));
    auto* l = ui::vbox(box, 4, QMargins(10, 8, 10, 8));
    l->addWidget(ui::styledText(label, 11, 600, scheme.onSurfaceVariant, 1));
    l->addWidget(ui::styledText(value, 14, 600, scheme.onSurface, 1));
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return box;
}

QWidget* earningsCard(const EarningsItem& e) {
    const auto& scheme = ui::schemeOf(nullptr);
    const auto orZero = [](StockNum v, const QString& prefix) {
        return v ? prefix + compact(v) : prefix + QStringLiteral("0.00");
    };
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 10);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 8);
    tr->addWidget(ui::styledText(e.symbol, 15, 600, scheme.onSurface, 1), 1);
    tr->addWidget(ui::styledText(dayOf(e.date), 12, 600, scheme.onSurfaceVariant, 1, Qt::AlignRight));
    c->addWidget(top);
    auto* boxes = new QWidget;
    auto* br = ui::hbox(boxes, 8);
    br->addWidget(metricBox(QStringLiteral("EPS Actual"), orZero(e.epsActual, {})), 1);
    br->addWidget(metricBox(QStringLiteral("EPS Estimate"), orZero(e.epsEstimated, {})), 1);
    br->addWidget(metricBox(QStringLiteral("Revenue Act."), orZero(e.revenueActual, QStringLiteral("$"))), 1);
    br->addWidget(metricBox(QStringLiteral("Revenue Est."), orZero(e.revenueEstimated, QStringLiteral("$"))),
                  1);
    c->addWidget(boxes);
    auto* card = new GptStockCard(body, {}, QMargins(14, 12, 14, 12));
    card->setObjectName(QStringLiteral("stock-earnings-card"));
    return card;
}

QWidget* earningsTab(const GptStockDetailsState& s, bool inCard) {
    QWidget* w = padded(inCard, QStringLiteral("stock-earnings-tab"));
    auto* l = static_cast<QVBoxLayout*>(w->layout());
    l->setSpacing(12);
    if (s.earningsLoading) {
        w->setProperty("loading", true);
        for (int i = 0; i < 4; ++i) l->addWidget(shimmer::shimmerBox(0, 100, 14));
        return w;
    }
    if (s.earnings.isEmpty()) {
        l->addSpacing(16);
        add(w, emptyText(QStringLiteral("No earnings data available.")));
        l->addSpacing(16);
        return w;
    }
    for (const EarningsItem& e : s.earnings) add(w, earningsCard(e));
    return w;
}

QWidget* borderedCard(QMargins padding, QVBoxLayout** out) {
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = 14});
    *out = ui::vbox(card, 0, padding);
    return card;
}

QWidget* shimmerRow(int bars, int height) {
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 8);
    for (int i = 0; i < bars; ++i) r->addWidget(shimmer::shimmerBox(0, height), 1);
    return row;
}

QWidget* historicalTab(const GptStockDetailsState& s, bool inCard) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-historical-tab"));
    const int side = inCard ? 16 : 24;
    auto* c = ui::vbox(w, 0, QMargins(side, 0, side, 0));
    const auto& scheme = ui::schemeOf(nullptr);
    if (s.historyLoading) {
        QVBoxLayout* l = nullptr;
        QWidget* card = borderedCard(QMargins(16, 16, 16, 16), &l);
        card->setObjectName(QStringLiteral("stock-historical-loading"));
        l->addWidget(shimmer::shimmerBox(160, 22));
        l->addSpacing(8);
        l->addWidget(shimmer::shimmerBox(260, 14));
        l->addSpacing(20);
        l->addWidget(shimmerRow(6, 16));
        l->addSpacing(16);
        for (int i = 0; i < 8; ++i) {
            l->addWidget(shimmerRow(6, 14));
            l->addSpacing(12);
        }
        c->addSpacing(16);
        c->addWidget(card);
        c->addSpacing(16);
        return w;
    }
    if (s.history.isEmpty()) {
        c->addSpacing(32);
        c->addWidget(emptyText(QStringLiteral("No historical data available.")));
        c->addSpacing(32);
        return w;
    }
    c->addSpacing(16);
    c->addWidget(ui::styledText(QStringLiteral("Historical Data"), 16, 700, scheme.onSurface));
    c->addSpacing(8);
    c->addWidget(ui::styledText(QStringLiteral("Historical stock data for the current stock, including open, "
                                               "close, high, low, and volume information"),
                                13, 600, scheme.onSurfaceVariant));
    c->addSpacing(16);
    const QList<int> stretch{85, 90, 90, 90, 90, 100};
    auto* table = new QWidget;
    auto* t = ui::vbox(table, 0);
    QList<QWidget*> head;
    for (const char* h : {"Date", "Open", "High", "Low", "Close", "Volume"})
        head << gptStockTableCell(QString::fromLatin1(h), 700, Qt::AlignCenter, QMargins(10, 10, 10, 10));
    t->addWidget(gptStockTableRow(head, stretch));
    const QMargins pad(10, 8, 10, 8);
    for (const HistoricalRow& r : s.history) {
        t->addWidget(gptStockTableRule());
        t->addWidget(
            gptStockTableRow({gptStockTableCell(gptStockHistoricalDate(r.date), 600, Qt::AlignLeft, pad),
                              gptStockTableCell(toCurrency(r.open), 600, Qt::AlignCenter, pad),
                              gptStockTableCell(toCurrency(r.high), 600, Qt::AlignCenter, pad),
                              gptStockTableCell(toCurrency(r.low), 600, Qt::AlignCenter, pad),
                              gptStockTableCell(toCurrency(r.close), 600, Qt::AlignCenter, pad),
                              gptStockTableCell(compact(r.volume), 600, Qt::AlignCenter, pad)},
                             stretch));
    }
    QVBoxLayout* l = nullptr;
    QWidget* card = borderedCard(QMargins(1, 1, 1, 1), &l);
    l->addWidget(gptStockSideScroll(table, 820));
    c->addWidget(card);
    c->addSpacing(16);
    return w;
}

}  // namespace

QString gptStockHistoricalDate(const QString& text) {
    const auto d = text::parseIso8601(text);
    return d ? date_format::formatDateToddMMMyyyy(*d) : text;
}

QWidget* gptStockDetailsTabContent(const GptStockDetailsState& s, bool inCard,
                                   const GptStockDetailsActions& actions) {
    switch (s.tab) {
        case GptStockDetailsTab::overview:
            return gptStockOverviewTab(s, inCard, actions.selectChartRange);
        case GptStockDetailsTab::financial:
            return gptStockFinancialTab(s.financials, s.financialsLoading, inCard, actions.memory);
        case GptStockDetailsTab::earnings:
            return earningsTab(s, inCard);
        case GptStockDetailsTab::holders:
            return gptStockHoldersTab(s.holders, s.holdersLoading, inCard);
        case GptStockDetailsTab::predictions:
            return new GptStockPredictionsTab(s, inCard, actions);
        case GptStockDetailsTab::historical:
            return historicalTab(s, inCard);
        case GptStockDetailsTab::analysis:
            return gptStockAnalysisTabContent(s.analysis, gptStockCurrentPrice(s), s.analysisLoading, inCard);
    }
    return new QWidget;
}

}  // namespace tovik::gpt_stock
