#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace tovik::regex {

// The PCRE2 name of the property a JS \p{body} names (u only): a short general category ("Lu"),
// "sc:Greek", "scx:Greek" or a binary property ("Alphabetic"). Assigned is read as the complement
// of Cn, so `inverted` is set for it. False for a name JS does not know.
bool resolveProperty(QStringView body, QString* name, bool* inverted);

}  // namespace tovik::regex
