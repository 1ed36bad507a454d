#include "features/assistant_kit/data/reply_fields.h"

#include "platform/json/json.h"

namespace tovik::assistant_kit {

std::optional<QString> scalarText(const Json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return json::toQString(it->get<std::string>());
    if (it->is_boolean()) return it->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (it->is_number_integer()) return QString::number(it->get<qint64>());
    if (it->is_number_unsigned()) return QString::number(it->get<quint64>());
    if (it->is_number_float()) return QString::number(it->get<double>());
    return json::toQString(it->dump());
}

}  // namespace tovik::assistant_kit
