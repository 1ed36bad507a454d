#pragma once
// The long answers (all politicians' trades, the price table, the sector heat map) read straight
// from their bytes, without building a JSON document first. Each reader takes only strict JSON in
// the shape the API sends; for anything else (an answer that is not an object, a text field that
// is not a string, invalid UTF-8, deep nesting, a number out of range...) it gives nullopt, and the
// caller decodes the bytes as JSON and uses the parser of the same name, which then decides.
// Whenever a reader gives a value, it is what that parser gives for the decoded answer.
#include "features/gpt_stock/domain/market_entities.h"

#include <optional>
#include <string_view>

namespace tovik::gpt_stock {

std::optional<QList<PoliticianTrade>> politiciansFromBytes(std::string_view answer);
std::optional<QList<HistoricalRow>> historicalFromBytes(std::string_view answer);
std::optional<QList<HeatmapSector>> heatmapFromBytes(std::string_view answer);

}  // namespace tovik::gpt_stock
