/*
 * Turns a JSON value or a text into an optional finite double; both readings end in finite(),
 * which drops NaN and infinities.
 */
#include "features/gpt_stock/domain/stock_number.h"

#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <cmath>

namespace tovik::gpt_stock {
namespace {

StockNum finite(double v) {
    return std::isfinite(v) ? StockNum(v) : std::nullopt;
}

}  // namespace

StockNum stockNumFromText(const QString& raw) {
    QString t = text::trim(raw);
    // Commas go wherever they stand, so "1,2" reads as 12.
    t.remove(u',');
    if (t.isEmpty()) return std::nullopt;
    // Only the plain decimal and exponent forms: QString::toDouble would also take "nan" and "inf".
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+' || u == 'e' || u == 'E'))
            return std::nullopt;
    }
    // The filter checks characters, not their order: "1-2" passes it and is refused here.
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? finite(v) : std::nullopt;
}

StockNum stockNum(const Json& value) {
    if (value.is_number()) return finite(value.get<double>());
    if (value.is_string()) return stockNumFromText(QString::fromStdString(value.get<std::string>()));
    return std::nullopt;
}

}  // namespace tovik::gpt_stock
