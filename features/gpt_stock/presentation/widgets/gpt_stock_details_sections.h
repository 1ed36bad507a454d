#pragma once
// The parts of the symbol page: the Overview tab, the sections beside every tab (gainers and
// losers, company details, the description, related prediction markets) and the six other tabs.
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_state.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace tovik::gpt_stock {

// What the tabs keep while the page rebuilds them (reset when another tab is chosen).
struct GptStockDetailsViewMemory {
    int financialSubTab = 0;
};

// What the views may ask of the page's state holder.
struct GptStockDetailsActions {
    std::function<void(const QString&)> selectChartRange;
    std::function<void(const QString&)> setPredictionsQuery;
    std::function<void()> clearPredictionsQuery;
    std::shared_ptr<GptStockDetailsViewMemory> memory = std::make_shared<GptStockDetailsViewMemory>();
};

QWidget* gptStockOverviewTab(const GptStockDetailsState& state, bool inCard,
                             std::function<void(const QString&)> onRangeChanged);
QWidget* gptStockGainersLosersSection(const QList<StockQuote>& gainers, const QList<StockQuote>& losers,
                                      bool isLoading, bool compact);
QWidget* gptStockCompanyDetailsSection(const std::optional<StockProfile>& profile, bool compact);
QWidget* gptStockCompanyAboutSection(const std::optional<StockProfile>& profile);
QWidget* gptStockRelatedPredictionsSection(const QList<PredictionQuestion>& predictions, bool isLoading,
                                           bool compact);

// The content of the selected tab; `inCard` in the medium and wide layouts.
QWidget* gptStockDetailsTabContent(const GptStockDetailsState& state, bool inCard,
                                   const GptStockDetailsActions& actions);

// A historical row's date as "dd MMM, yyyy"; a text that is no date stays as it is.
QString gptStockHistoricalDate(const QString& text);

// The price the Analysis tab measures targets against: profile, chart price, chart's own, 0.
double gptStockCurrentPrice(const GptStockDetailsState& state);
// The chart on show, else one made from the state and the profile.
StockChart gptStockOverviewChart(const GptStockDetailsState& state);

}  // namespace tovik::gpt_stock
