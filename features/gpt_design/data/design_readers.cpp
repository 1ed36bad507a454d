/*
 * Turns the server's JSON replies into design entities, parses and formats prices, and decides
 * which replies count as failures. A redesign reply goes through checkRedesignReply first, which
 * throws on the failure shapes it knows, and the object it returns is then read by
 * readGeneratedDesign. History takes two steps: readHistoryMaps picks the usable rows and
 * readHistoryEntry converts one row. Nothing is kept between calls, so the functions depend only
 * on their arguments.
 */
#include "features/gpt_design/data/design_readers.h"

#include "features/assistant_kit/data/reply_fields.h"

#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <QFileInfo>

namespace tovik::gpt_design {
namespace {

// Key a wins whenever scalarText yields text for it; b is read only when a gives none, and a null
// b means there is no second key.
QString firstOf(const Json& map, const char* a, const char* b, const QString& fallback) {
    if (auto v = assistant_kit::scalarText(map, a)) return *v;
    if (b)
        if (auto v = assistant_kit::scalarText(map, b)) return *v;
    return fallback;
}

}  // namespace

// Works on integers throughout, so no binary fraction can shift a cent. "$1,299.5" becomes
// "1299.5", then whole 1299 and cents 5, scaled to 50, for a total of 129950.
std::optional<qint64> priceCents(const QString& input) {
    QString t = input;
    // Signs and commas go wherever they stand, without checking the grouping, so "1,2,9" reads as
    // 129.
    t.remove(u'$').remove(u',');
    t = text::trim(t);
    if (t.isEmpty()) return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (t.at(0) == u'-' || t.at(0) == u'+') {
        negative = t.at(0) == u'-';
        ++i;
    }
    qint64 whole = 0;
    int digits = 0;
    for (; i < t.size() && t.at(i).isDigit(); ++i, ++digits) {
        // Checked before the multiplication: whole can end at no more than 1000000000009, so the
        // later step to cents stays far inside qint64.
        if (whole > 100000000000LL) return std::nullopt;
        whole = whole * 10 + t.at(i).digitValue();
    }
    qint64 cents = 0;
    int decimals = 0;
    bool roundUp = false;
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        for (; i < t.size() && t.at(i).isDigit(); ++i, ++decimals) {
            if (decimals < 2)
                cents = cents * 10 + t.at(i).digitValue();
            else if (decimals == 2)
                roundUp = t.at(i).digitValue() >= 5;
        }
    }
    // Leftover characters reject the whole text, as in "12 USD", and so does a lone sign or point.
    // One side of the point may be missing: ".5" gives 50 and "5." gives 500.
    if (i != t.size() || (digits == 0 && decimals == 0)) return std::nullopt;
    if (decimals == 1) cents *= 10;
    // The rounding cent is added to the total so that it carries: 1.995 is 100 + 99 + 1 = 200. The
    // sign comes last, so negative amounts round away from zero.
    qint64 total = whole * 100 + cents + (roundUp ? 1 : 0);
    return negative ? -total : total;
}

QString DesignProductEntity::displayPrice() const {
    const std::optional<qint64> c = priceCents(priceText);
    if (!c) return priceText;
    // The sign is taken off first because / and % on a negative value would put a minus in both
    // parts. With it apart, -5 cents prints as "-$0.05".
    const qint64 a = *c < 0 ? -*c : *c;
    return QStringLiteral("%1$%2.%3")
        .arg(*c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Only an object can pass, and it is returned unchanged. The status fails it as the exact text
// "error" or as boolean false; a reply with no status passes.
Json checkRedesignReply(const std::optional<Json>& reply) {
    if (!reply || reply->is_null()) throw DesignException(QStringLiteral("No response from server"));
    const Json& r = *reply;
    // A bare string is treated as a failure message, whatever it says.
    if (r.is_string()) {
        const QString t = text::trim(json::toQString(r.get<std::string>()));
        // Compared exactly, spelling included, so correcting the word here would stop the match
        // and show the raw server text.
        if (t == QLatin1String("Some error occured"))
            throw DesignException(
                QStringLiteral("Uploaded image is invalid or room type selected does not match the "
                               "uploaded image type. Please try again with a valid room image."));
        throw DesignException(t.isEmpty() ? QStringLiteral("Image generation failed. Please try again.") : t);
    }
    if (!r.is_object()) throw DesignException(QStringLiteral("Unexpected response format from server"));
    auto status = r.find("status");
    if (status != r.end() && status->is_string() && status->get<std::string>() == "error")
        throw DesignException(firstOf(r, "response", "message", QStringLiteral("Design generation failed")));
    if (status != r.end() && status->is_boolean() && !status->get<bool>())
        throw DesignException(
            firstOf(r, "message", nullptr, QStringLiteral("Image generation failed. Please try again.")));
    return r;
}

GeneratedDesignEntity readGeneratedDesign(const Json& map, const QString& roomType, const QString& style,
                                          const QString& palette, qint64 nowMs) {
    GeneratedDesignEntity e;
    // Without an "image_id" the caller's clock in milliseconds serves as the id.
    e.designId = firstOf(map, "image_id", nullptr, QString::number(nowMs));
    e.designImageUrl = firstOf(map, "image", nullptr, QString());
    e.uploadedImageUrl = firstOf(map, "input_image_url", nullptr, QString());
    // A missing or null list simply means no products. Any other wrong shape throws, and one bad
    // item discards the whole design, not just that product.
    if (auto it = map.find("product_details"); it != map.end() && !it->is_null()) {
        if (!it->is_array()) throw std::invalid_argument("product_details is not a list");
        for (const Json& item : *it) {
            if (!item.is_object()) throw std::invalid_argument("a product is not a map");
            DesignProductEntity p;
            p.productId = firstOf(item, "id", nullptr, QString());
            p.productName = firstOf(item, "product_name", "title", QString());
            p.priceText = firstOf(item, "price", nullptr, QStringLiteral("0.00"));
            p.merchantName = firstOf(item, "merchant", nullptr, QStringLiteral("Tovik Store"));
            p.thumbnailUrl = firstOf(item, "image_small", "image", QString());
            // These three stay unset when absent, unlike the fields above, which get a default
            // text.
            p.shopUrl = assistant_kit::scalarText(item, "redirect_url");
            p.productCategory = assistant_kit::scalarText(item, "category");
            p.brandName = assistant_kit::scalarText(item, "brand");
            e.products.append(p);
        }
    }
    e.roomType = roomType;
    e.style = style;
    e.colorPalette = palette;
    return e;
}

// Never fails on an odd shape: a reply without a "data" array gives an empty list, and rows that
// are not objects are skipped.
QList<Json> readHistoryMaps(const Json& reply) {
    QList<Json> out;
    if (!reply.is_object()) return out;
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) return out;
    for (const Json& item : *data)
        if (item.is_object()) out.append(item);
    return out;
}

DesignHistoryEntity readHistoryEntry(const Json& map) {
    DesignHistoryEntity e;
    e.historyId = firstOf(map, "id", nullptr, QString());
    e.beforeImageUrl = firstOf(map, "image_path", nullptr, QString());
    // Without a redesigned picture the original one is used, so both addresses are then the same.
    e.designedImageUrl = firstOf(map, "redesign_image_path", "image_path", QString());
    e.sourceText = assistant_kit::scalarText(map, "source");
    return e;
}

// Type decides the test, and text is compared without regard to case. A missing status, a null or
// a floating 1.0 counts as not confirmed.
bool isConfirmed(const Json& reply) {
    if (!reply.is_object()) return false;
    auto s = reply.find("status");
    if (s == reply.end()) return false;
    if (s->is_boolean()) return s->get<bool>();
    if (s->is_number_integer()) return s->get<qint64>() == 1;
    if (!s->is_string()) return false;
    const QString t = json::toQString(s->get<std::string>()).toLower();
    return t == QLatin1String("success") || t == QLatin1String("ok") || t == QLatin1String("true") ||
           t == QLatin1String("1");
}

QByteArray photoMediaType(const QString& path) {
    // Only the file name is searched, so a dot in a folder name is not taken for an extension.
    // "photo." has an empty extension and ends at the generic type.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) return "image/jpeg";
    const QString ext = name.mid(dot + 1).toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return "image/jpeg";
    if (ext == QLatin1String("png")) return "image/png";
    if (ext == QLatin1String("webp")) return "image/webp";
    if (ext == QLatin1String("heic")) return "image/heic";
    return "application/octet-stream";
}

}  // namespace tovik::gpt_design
