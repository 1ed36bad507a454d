/*
 * Turns stored text back into typed values strictly, answering none for text that does not fit,
 * and writes lists and maps as JSON. Unparsable JSON becomes a null value, which the type check
 * after it then rejects.
 */
#include "core/storage/store_codec.h"
#include "platform/json/json.h"

namespace tovik::core {

std::optional<qint64> IntCodec::decode(const QString& text) {
    // The digits are checked by hand because toLongLong also accepts surrounding white space, and
    // " 5" must be refused.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    // Covers both the empty text and a lone sign.
    if (i == text.size()) return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9') return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok) return std::nullopt;  // out of range
    return v;
}

std::optional<bool> BoolCodec::decode(const QString& text) {
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

QString StringListCodec::encode(const QStringList& v) {
    Json a = Json::array();
    for (const QString& s : v) a.push_back(s.toStdString());
    return QString::fromStdString(a.dump());
}

std::optional<QStringList> StringListCodec::decode(const QString& text) {
    // "[]" gives an empty list, which differs from the none that unparsable text gives.
    const Json j = json::parse(text).value_or(Json());
    if (!j.is_array()) return std::nullopt;
    QStringList out;
    for (const Json& e : j)
        if (e.is_string()) out.append(QString::fromStdString(e.get<std::string>()));
    return out;
}

QString JsonMapCodec::encode(const Json& v) {
    return QString::fromStdString(v.dump());
}

std::optional<Json> JsonMapCodec::decode(const QString& text) {
    Json j = json::parse(text).value_or(Json());
    if (!j.is_object()) return std::nullopt;
    return j;
}

}  // namespace tovik::core
