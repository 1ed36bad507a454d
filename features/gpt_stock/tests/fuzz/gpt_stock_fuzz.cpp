// The market-data parsers, the number reader and the date formatters on arbitrary input. The
// first byte picks a parser; the rest is its answer (read as JSON when it is JSON), and as text for
// the readers of numbers, chart labels and relative times. The byte readers of the long answers
// run on every input and are checked against the decoder and the parsers.
#include "features/gpt_stock/data/gpt_stock_answer_reader.h"
#include "features/gpt_stock/data/gpt_stock_parsers.h"
#include "features/gpt_stock/domain/stock_number.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tovik::gpt_stock;
    if (size == 0) return 0;
    const int pick = data[0] % 20;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);

    if (const StockNum n = stockNumFromText(text)) {
        (void)num_format::toCurrency(*n);
        (void)num_format::compact(*n);
    }
    (void)date_format::chartLabelDate(text, QDate(2025, 3, 5));
    (void)date_format::toRelativeTime(text, QDateTime(QDate(2025, 3, 5), QTime(12, 0)));

    // The byte readers against the decoder and the parsers: whatever they take, the decoded answer
    // (as the client decodes it) must give the same entities.
    const std::string_view view(bytes.constData(), size_t(bytes.size()));
    const std::optional<tovik::Json> decoded = tovik::json::parse(text);
    const auto same = [&](const auto& fromBytes, const auto& parser) {
        const auto read = fromBytes(view);
        if (!read) return;
        if (!decoded || !decoded->is_object() || !(*read == parser(*decoded))) __builtin_trap();
    };
    same(politiciansFromBytes, politiciansFromJson);
    same(historicalFromBytes, historicalFromJson);
    same(heatmapFromBytes, heatmapFromJson);

    const std::optional<tovik::Json> parsed = tovik::json::parse(bytes);
    if (!parsed) return 0;
    const tovik::Json& j = *parsed;
    switch (pick) {
        case 0: (void)stockQuotesFromData(j); break;
        case 1: (void)stockProfileFromJson(j); break;
        case 2: (void)stockPeersFromJson(j); break;
        case 3: (void)stockFinancialsFromJson(j, j); break;
        case 4: (void)historicalFromJson(j); break;
        case 5: (void)holdersFromJson(j); break;
        case 6: (void)stockAnalysisFromJson(j, j); break;
        case 7: (void)stockChartFromJson(j, QStringLiteral("1D"), QStringLiteral("AAPL")); break;
        case 8: (void)sentimentFromJson(j); break;
        case 9: (void)heatmapFromJson(j); break;
        case 10: (void)moversFromJson(j); break;
        case 11: (void)sectorsFromJson(j); break;
        case 12: (void)cryptoFromJson(j, QStringLiteral("http://127.0.0.1/logos")); break;
        case 13: (void)earningsFromJson(j); break;
        case 14: (void)predictionsFromJson(j); break;
        case 15: (void)symbolPredictionsFromJson(j); break;
        case 16: (void)politiciansFromJson(j); break;
        case 17: (void)stockSearchResponseFromJson(j); break;
        default:
            (void)stockQuoteFromJson(j);
            (void)stockMapList(j);
            break;
    }
    return 0;
}
