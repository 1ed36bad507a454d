// The tabs after the Overview: each shows its placeholder while loading, its empty text
// without data, else its content.
#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_analysis_tab.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_details_sections.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QGridLayout>
#include <QScrollArea>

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

QWidget* placeholder(int rows) {
    auto* w = new QWidget;
    auto* c = ui::vbox(w, 10);
    for (int i = 0; i < rows; ++i) c->addWidget(shimmer::shimmerBox(0, i == 0 ? 22 : 40, 8));
    return w;
}

QWidget* emptyText(const QString& text) {
    auto* t = ui::styledText(text, 14, 400, ui::schemeOf(nullptr).onSurfaceVariant, 0, Qt::AlignCenter);
    t->setObjectName(QStringLiteral("stock-tab-empty"));
    return t;
}

// A table that keeps its minimum width and scrolls sideways inside its card.
QWidget* table(const QStringList& headers, const QList<QStringList>& rows, int minWidth) {
    auto* grid = new QWidget;
    grid->setMinimumWidth(minWidth);
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(12, 10, 12, 10);
    g->setHorizontalSpacing(16);
    g->setVerticalSpacing(10);
    for (int c = 0; c < headers.size(); ++c)
        g->addWidget(ui::styledText(headers[c], 12, 600, ui::schemeOf(nullptr).onSurfaceVariant, 1,
                                    c ? Qt::AlignRight : Qt::AlignLeft),
                     0, c);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g->addWidget(ui::styledText(rows[r][c], 13, c ? 500 : 600, ui::schemeOf(nullptr).onSurface, 1,
                                        c ? Qt::AlignRight : Qt::AlignLeft),
                         r + 1, c);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("stock-table"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(grid);
    scroll->setFixedHeight(grid->sizeHint().height() + 16);
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xl});
    ui::vbox(card, 0, QMargins(2, 2, 2, 2))->addWidget(scroll);
    return card;
}

QString dayOf(const StockDate& d) {
    return date_format::formatMMMddyyyy(d);
}

QWidget* financialTab(const GptStockDetailsState& s, bool inCard) {
    QWidget* w = padded(inCard, QStringLiteral("stock-financial-tab"));
    if (s.financialsLoading && !s.financials) return add(w, placeholder(5)), w;
    if (!s.financials || (s.financials->periods.isEmpty() && s.financials->ratios.isEmpty()))
        return add(w, emptyText(QStringLiteral("No financial data available."))), w;
    const StockFinancials& f = *s.financials;
    QList<QStringList> rows;
    for (const FinancialPeriod& p : f.periods)
        rows << QStringList{p.period, compact(p.revenue), compact(p.netIncome), toCurrency(p.eps)};
    add(w, gptStockSectionCard(QStringLiteral("Financial Snapshot"), QStringLiteral("Income Statement"),
                               table({"Period", "Revenue", "Net Income", "EPS"}, rows, 480)));
    QList<std::pair<QString, QString>> ratios;
    for (const LabeledValue& r : f.ratios)
        ratios << std::pair{r.label, QString::number(r.value.value_or(0), 'f', 2)};
    add(w, gptStockSectionCard(QStringLiteral("Key Ratios"), QString(),
                               ratios.isEmpty() ? emptyText(QStringLiteral("No key ratios available"))
                                                : gptStockInfoBlock(ratios)));
    return w;
}

QWidget* earningsTab(const GptStockDetailsState& s, bool inCard) {
    QWidget* w = padded(inCard, QStringLiteral("stock-earnings-tab"));
    if (s.earningsLoading && s.earnings.isEmpty()) return add(w, placeholder(4)), w;
    if (s.earnings.isEmpty()) return add(w, emptyText(QStringLiteral("No earnings data available."))), w;
    QList<QStringList> rows;
    for (const EarningsItem& e : s.earnings)
        rows << QStringList{dayOf(e.date), toCurrency(e.epsEstimated), toCurrency(e.epsActual),
                            compact(e.revenueEstimated), compact(e.revenueActual)};
    add(w, table({"Date", "EPS Estimate", "EPS Actual", "Revenue Est.", "Revenue Act."}, rows, 560));
    return w;
}

QWidget* holdersTab(const GptStockDetailsState& s, bool inCard) {
    QWidget* w = padded(inCard, QStringLiteral("stock-holders-tab"));
    if (s.holdersLoading && s.holders.isEmpty()) return add(w, placeholder(5)), w;
    if (s.holders.isEmpty())
        return add(w, emptyText(QStringLiteral("No holders and transaction data available."))), w;
    QList<QStringList> rows;
    for (const HolderTrade& h : s.holders) {
        const qint64 days = h.transactionDate && h.disclosureDate
                                ? h.transactionDate->date().daysTo(h.disclosureDate->date())
                                : -1;
        rows << QStringList{h.name, h.type.isEmpty() ? QStringLiteral("Unknown") : h.type, h.amount,
                            dayOf(h.transactionDate),
                            days >= 0 ? QStringLiteral("%1 days").arg(days) : QStringLiteral("-")};
    }
    add(w, gptStockSectionCard(QStringLiteral("Current Holders"), QStringLiteral("Politicians"),
                               table({"Name", "Type", "Amount", "Transaction", "Filed After"}, rows, 640)));
    return w;
}

QWidget* predictionsTab(const GptStockDetailsState& s, bool inCard, const GptStockDetailsActions& actions) {
    QWidget* w = padded(inCard, QStringLiteral("stock-predictions-tab"));
    ui::TovikInputField::Options o;
    o.text = s.predictionsQuery;
    o.hintText = QStringLiteral("Search prediction markets");
    o.onFieldSubmitted = actions.setPredictionsQuery;
    add(w, new ui::TovikInputField(o));
    if (s.predictionsLoading && s.predictions.isEmpty()) return add(w, placeholder(3)), w;
    if (s.predictions.isEmpty())
        return add(w, emptyText(QStringLiteral("No predictions data available."))), w;
    QList<PredictionQuestion> shown;
    for (const PredictionQuestion& q : s.predictions)
        if (q.question.contains(s.predictionsQuery, Qt::CaseInsensitive)) shown << q;
    if (shown.isEmpty()) return add(w, emptyText(QStringLiteral("No predictions found for this search."))), w;
    add(w, gptStockRelatedPredictionsSection(shown, false, false));
    return w;
}

QWidget* historicalTab(const GptStockDetailsState& s, bool inCard) {
    QWidget* w = padded(inCard, QStringLiteral("stock-historical-tab"));
    if (s.historyLoading) return add(w, placeholder(6)), w;
    if (s.history.isEmpty()) return add(w, emptyText(QStringLiteral("No historical data available."))), w;
    QList<QStringList> rows;
    for (const HistoricalRow& r : s.history)
        rows << QStringList{
            r.date,           toCurrency(r.open), toCurrency(r.high), toCurrency(r.low), toCurrency(r.close),
            compact(r.volume)};
    add(w, gptStockSectionCard(QStringLiteral("Historical Data"), QString(),
                               table({"Date", "Open", "High", "Low", "Close", "Volume"}, rows, 600)));
    return w;
}

}  // namespace

QWidget* gptStockDetailsTabContent(const GptStockDetailsState& s, bool inCard,
                                   const GptStockDetailsActions& actions) {
    switch (s.tab) {
        case GptStockDetailsTab::overview:
            return gptStockOverviewTab(s, inCard, actions.selectChartRange);
        case GptStockDetailsTab::financial:
            return financialTab(s, inCard);
        case GptStockDetailsTab::earnings:
            return earningsTab(s, inCard);
        case GptStockDetailsTab::holders:
            return holdersTab(s, inCard);
        case GptStockDetailsTab::predictions:
            return predictionsTab(s, inCard, actions);
        case GptStockDetailsTab::historical:
            return historicalTab(s, inCard);
        case GptStockDetailsTab::analysis:
            return gptStockAnalysisTabContent(s.analysis, gptStockCurrentPrice(s), s.analysisLoading, inCard);
    }
    return new QWidget;
}

}  // namespace tovik::gpt_stock
