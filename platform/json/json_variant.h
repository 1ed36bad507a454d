// Json <-> QVariant for the method channels: maps, lists, strings, numbers, bools and null.
#pragma once

#include "platform/json/json.h"

#include <QVariant>

namespace tovik::json {

// QVariantMap/QVariantHash -> object (keys sorted), QVariantList/QStringList -> array, QString and
// QByteArray -> string, bool, integers -> integer, double/float -> float, invalid or null -> null.
// Other types go through QVariant's conversion to a map, list or string, else null.
Json fromVariant(const QVariant& value);

// object -> QVariantMap (member order is not kept), array -> QVariantList, string -> QString,
// integer -> int when it fits, else qlonglong (qulonglong above that), float -> double,
// null -> an invalid QVariant, binary -> QByteArray.
QVariant toVariant(const Json& value);

}  // namespace tovik::json
