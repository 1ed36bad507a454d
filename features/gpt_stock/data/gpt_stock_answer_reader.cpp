/*
 * Reads three long answers straight from their bytes into lists of trades, price rows and heat map
 * sectors. In each reader, readData hands over the value of "data", the entries are walked one by
 * one, and a callback per member fills locals that become an entry only once its object has
 * closed, because members may come in any order. An Unread thrown at any depth ends the whole
 * read. The filters and fallbacks mirror politiciansFromJson, historicalFromJson and
 * heatmapFromJson, so a change to one side needs the same change on the other.
 */
#include "features/gpt_stock/data/gpt_stock_answer_reader.h"

#include "features/gpt_stock/data/gpt_stock_answer_scanner.h"

namespace tovik::gpt_stock {

using namespace answer_scan;

std::optional<QList<PoliticianTrade>> politiciansFromBytes(std::string_view answer) {
    try {
        QList<PoliticianTrade> out;
        // One reader for the whole answer, so a day parsed for one trade is found again in its
        // cache for the next.
        StockDateReader dates;
        readData(answer, [&](Scanner& in) {
            // With {"data":[A],"data":[B]} this runs twice, and without the clear the list would
            // hold A as well as B.
            out.clear();
            eachObject(in, [&] {
                // Sized by the first date field: the text fields must stand before tDisclosureDate
                // in TradeField, or texts[f] would run past the array.
                std::optional<QString> texts[tDisclosureDate];
                StockDate disclosure, transaction;
                in.object([&](std::string_view name) {
                    const int f = indexOf(name, kTradeFields);
                    if (f < 0)
                        in.skip();
                    else if (f == tDisclosureDate)
                        disclosure = in.date(dates);
                    else if (f == tTransactionDate)
                        transaction = in.date(dates);
                    else
                        texts[f] = in.text(true);
                });
                const auto get = [&](int f) { return texts[f].value_or(QString()); };
                // Falls back on absence, not on emptiness: a null or missing first key gives way
                // to the second, while an empty string is kept.
                const auto either = [&](int first, int second) {
                    return texts[first] ? *texts[first] : get(second);
                };
                PoliticianTrade t;
                t.name = get(tName);
                t.symbol = get(tSymbol);
                // Leaves only this entry's callback; the scan goes on with the next trade. One of
                // the two texts is enough to keep a trade.
                if (t.name.isEmpty() && t.symbol.isEmpty()) return;
                t.transactionType = either(tTransactionType, tType);
                t.amount = get(tAmount);
                t.office = either(tOffice, tSourceType);
                t.district = get(tDistrict);
                t.assetDescription = get(tAssetDescription);
                t.type = get(tType);
                t.disclosureDate = disclosure;
                t.transactionDate = transaction;
                t.chamber = either(tChamber, tSourceType);
                t.owner = either(tOwner, tMemberType);
                out.append(std::move(t));
            });
        });
        return out;
    } catch (const Unread&) {
        // The entries read so far are dropped with the list. An empty list is a different result:
        // the answer was read and held no usable trade.
        return std::nullopt;
    }
}

std::optional<QList<HistoricalRow>> historicalFromBytes(std::string_view answer) {
    try {
        QList<HistoricalRow> out;
        readData(answer, [&](Scanner& in) {
            out.clear();
            // A "data" of another kind gives an empty list, not nullopt. It must still be skipped,
            // so that the scanner stands behind the value when readData goes on.
            if (in.peek() != '{') {
                in.skip();
                return;
            }
            in.object([&](std::string_view name) {
                if (name != "rows") {
                    in.skip();
                    return;
                }
                // Needed besides the clear above: "rows" itself may be repeated within one "data"
                // object, and the last one counts.
                out.clear();
                eachObject(in, [&] {
                    HistoricalRow r;
                    in.object([&](std::string_view field) {
                        // Not trimmed, as in historicalFromJson, so a date made of blanks is not
                        // empty and keeps its row.
                        if (field == "date")
                            r.date = in.text(false).value_or(QString());
                        else if (field == "close")
                            r.close = in.num().value;
                        else if (field == "volume")
                            r.volume = in.num().value;
                        else if (field == "changePercent")
                            r.changePercent = in.num().value;
                        else if (field == "open")
                            r.open = in.num().value;
                        else if (field == "high")
                            r.high = in.num().value;
                        else if (field == "low")
                            r.low = in.num().value;
                        else
                            in.skip();
                    });
                    if (!r.date.isEmpty()) out.append(std::move(r));
                });
            });
        });
        return out;
    } catch (const Unread&) {
        return std::nullopt;
    }
}

std::optional<QList<HeatmapSector>> heatmapFromBytes(std::string_view answer) {
    try {
        QList<HeatmapSector> out;
        readData(answer, [&](Scanner& in) {
            out.clear();
            eachObject(in, [&] {
                std::optional<QString> sector;
                // Kept apart until the object ends, since sectorChange may come before
                // avgStockChange and must not win by its place.
                NumField average, change;
                QList<StockQuote> stocks;
                in.object([&](std::string_view name) {
                    if (name == "sector") {
                        sector = in.text(true);
                    } else if (name == "avgStockChange") {
                        average = in.num();
                    } else if (name == "sectorChange") {
                        change = in.num();
                    } else if (name == "stocks") {
                        // A repeated "stocks" replaces the earlier list instead of adding to it.
                        stocks.clear();
                        eachObject(in, [&] { readQuote(in, stocks); });
                    } else {
                        in.skip();
                    }
                });
                // `set` asks whether the key was there and not null, not whether it held a number:
                // an avgStockChange of true gives no value, and sectorChange is still not used.
                HeatmapSector s{sector.value_or(QString()), average.set ? average.value : change.value,
                                std::move(stocks)};
                if (!s.sector.isEmpty()) out.append(std::move(s));
            });
        });
        return out;
    } catch (const Unread&) {
        return std::nullopt;
    }
}

}  // namespace tovik::gpt_stock
