// URL query text: keys and values percent-encoded as UTF-8, leaving only A-Z a-z 0-9 - . _ ~ as they
// are. "+" becomes "%2B" and a space "%20" (never "+"), so any server reads the value back unchanged.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace tovik::text {

QString encodeQueryComponent(QStringView text);

// {{"a", "1"}, {"b", "x&y"}} -> "a=1&b=x%26y", in the given order (repeated keys kept).
QString buildQuery(const QList<std::pair<QString, QString>>& pairs);

}  // namespace tovik::text
