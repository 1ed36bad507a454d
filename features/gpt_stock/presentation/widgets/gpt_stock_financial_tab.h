#pragma once
// The symbol page's Financial tab: the snapshot and key-ratio cards, then four sub-tabs (three
// statement tables over the first four periods, and the key ratios). Values are read leniently
// from the API's maps; anything missing shows "-".
#include "features/gpt_stock/presentation/widgets/gpt_stock_details_sections.h"

namespace tovik::gpt_stock {

// `subTab` holds the chosen sub-tab (0 Income Statement ... 3 Key Ratios) across rebuilds.
QWidget* gptStockFinancialTab(const std::optional<StockFinancials>& financials, bool loading, bool inCard,
                              std::shared_ptr<GptStockDetailsViewMemory> memory);

// One statement row's text for a period map: the first key holding a value (null counts as none),
// as compact currency; "-" when none reads as a number.
QString gptStockStatementValue(const Json& period, const QList<const char*>& keys);
// A period's date: the part before "T", else the first 10 characters; "-" when absent.
QString gptStockFinancialDate(const Json* value);

}  // namespace tovik::gpt_stock
