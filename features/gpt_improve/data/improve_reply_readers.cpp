/*
 * Turns loosely shaped server replies into entities. The history, detail and deletion readers
 * first pass the reply through normalizeImproveReply, so they work on an object; readImproveResult
 * expects that step from its caller and gives a blank entity for anything else. History and detail
 * share readImproveRecord, which is strict about picture paths and is where ImproveFormatError can
 * arise. The functions keep no state between calls.
 */
#include "features/gpt_improve/data/improve_reply_readers.h"

#include "features/assistant_kit/data/reply_fields.h"

#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <algorithm>

namespace tovik::gpt_improve {
namespace {

// Trims the text and treats blank text or the word null as absent: "  NULL " gives nullopt, "
// a.png " gives "a.png".
std::optional<QString> cleaned(const Json& map, const char* key) {
    std::optional<QString> v = assistant_kit::scalarText(map, key);
    if (!v) return std::nullopt;
    const QString t = text::trim(*v);
    if (t.isEmpty() || t.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0) return std::nullopt;
    return t;
}

// Stricter than cleaned: a number or object under the key throws instead of being converted. Text
// comes back untouched, so an empty string counts as present.
std::optional<QString> pathOf(const Json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw ImproveFormatError(std::string(key) + " is not a text");
    return json::toQString(it->get<std::string>());
}

std::optional<QDateTime> dateOf(const Json& map) {
    std::optional<QString> v = assistant_kit::scalarText(map, "uploaded_at");
    if (!v || v->isEmpty()) return std::nullopt;
    QString t = text::trim(*v);
    // A date written as yyyy-MM-dd fills indexes 0 to 9, so index 10 is the separator; a space
    // there becomes the T of ISO 8601. The size check keeps a bare date from being indexed past
    // its end.
    if (t.size() > 10 && t.at(10) == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    // An unreadable date is treated like a missing one, so it does not cost the rest of the
    // record.
    if (!d.isValid()) return std::nullopt;
    return d;
}

}  // namespace

// Arrays, numbers and booleans give an empty object, as null and blank text do. For text, decoding
// starts at the first brace: in 'notice {"status":"1"}' that is index 7, and the prefix is
// dropped.
Json normalizeImproveReply(const Json& reply) {
    if (reply.is_null()) return Json::object();
    if (reply.is_object()) return reply;
    if (!reply.is_string()) return Json::object();
    const QString text = text::trim(json::toQString(reply.get<std::string>()));
    if (text.isEmpty()) return Json::object();
    const qsizetype brace = text.indexOf(QLatin1Char('{'));
    if (brace >= 0) {
        std::optional<Json> decoded = json::parse(text.mid(brace));
        if (decoded && decoded->is_object()) return *decoded;
    }
    // Reached when there is no brace or the part after it does not decode to an object; the whole
    // trimmed text, prefix included, becomes the error.
    return Json{{"status", "error"}, {"error", json::toStdString(text)}};
}

ImproveImageResultEntity readImproveResult(const Json& map) {
    ImproveImageResultEntity e;
    if (!map.is_object()) return e;
    e.status = assistant_kit::scalarText(map, "status").value_or(QString());
    // Lowered only for the comparison; the entity keeps the status as the server spelled it.
    const QString lower = e.status.toLower();
    const bool failed =
        lower == QLatin1String("error") || lower == QLatin1String("fail") || lower == QLatin1String("0");
    e.image = cleaned(map, "image");
    e.result = cleaned(map, "result");
    e.error = cleaned(map, "error");
    // "message" stands in for a missing error only on a failed status, so the message of a
    // successful run is not shown as an error.
    if (!e.error && failed) e.error = cleaned(map, "message");
    // The key has a capital T, unlike the "type" of a history record. An integer is taken directly
    // and a text such as "3" is parsed; "3a" fails toInt and leaves the type unset.
    if (auto it = map.find("Type"); it != map.end() && !it->is_null()) {
        if (it->is_number_integer() || it->is_number_unsigned()) {
            e.type = it->get<int>();
        } else if (std::optional<QString> s = assistant_kit::scalarText(map, "Type")) {
            bool ok = false;
            const int n = s->toInt(&ok);
            if (ok) e.type = n;
        }
    }
    return e;
}

// Uses the keys readImproveResult looks up. An absent type is written as null, which that reader
// skips, so it stays absent on the way back.
Json improveResultToJson(const ImproveImageResultEntity& e) {
    return Json{{"status", json::toStdString(e.status)},
                {"image", assistant_kit::textOrNull(e.image)},
                {"result", assistant_kit::textOrNull(e.result)},
                {"error", assistant_kit::textOrNull(e.error)},
                {"Type", e.type ? Json(*e.type) : Json()}};
}

ImproveImageHistoryItemEntity readImproveRecord(const Json& map) {
    ImproveImageHistoryItemEntity e;
    e.id = assistant_kit::scalarText(map, "id").value_or(QString());
    e.userId = assistant_kit::scalarText(map, "user_id");
    e.imgPath = pathOf(map, "img_path");
    e.resultImgPath = pathOf(map, "result_img_path");
    e.type = assistant_kit::scalarText(map, "type");
    e.uploadedAt = dateOf(map);
    e.prompt = assistant_kit::scalarText(map, "prompt");
    return e;
}

// Entries that are not objects are skipped, but a format error from one record is not caught here
// and ends the whole reading.
QList<ImproveImageHistoryItemEntity> readImproveHistory(const Json& reply) {
    const Json map = normalizeImproveReply(reply);
    QList<ImproveImageHistoryItemEntity> list;
    auto data = map.find("data");
    if (data == map.end() || !data->is_array()) return list;
    for (const Json& item : *data)
        if (item.is_object()) list.append(readImproveRecord(item));
    // An undated record counts as 0, the epoch: times 2000, none and 5000 come out as 5000, 2000,
    // none.
    auto millis = [](const ImproveImageHistoryItemEntity& e) {
        return e.uploadedAt ? e.uploadedAt->toMSecsSinceEpoch() : 0;
    };
    // The sort is stable, so records with equal times, and undated ones among themselves, keep the
    // server's order.
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return millis(a) > millis(b); });
    return list;
}

// Accepts the record either wrapped in "data" or as the reply itself. An empty reply therefore
// gives a record with an empty id, not a failure.
ImproveImageDetailEntity readImproveDetail(const Json& reply) {
    const Json map = normalizeImproveReply(reply);
    auto data = map.find("data");
    if (data != map.end() && data->is_object()) return readImproveRecord(*data);
    return readImproveRecord(map);
}

// The status must be in an object: a reply of the bare text success is normalized to status
// "error" and so counts as not confirmed.
bool isDeletionConfirmed(const Json& reply) {
    const Json map = normalizeImproveReply(reply);
    const QString s = assistant_kit::scalarText(map, "status").value_or(QString()).toLower();
    return s == QLatin1String("success") || s == QLatin1String("1");
}

}  // namespace tovik::gpt_improve
