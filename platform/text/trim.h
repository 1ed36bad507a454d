// Trimming as the rest of the app expects it: Unicode White_Space plus U+FEFF (the byte order mark).
#pragma once

#include <QString>
#include <QStringView>

namespace tovik::text {

// U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F,
// U+3000 and U+FEFF. (JS's trim leaves U+0085 alone; this set takes it, as Unicode White_Space does.)
bool isTrimmable(char16_t c);

QString trim(QStringView s);
QString trimLeft(QStringView s);
QString trimRight(QStringView s);
inline QString trimStart(QStringView s) {
    return trimLeft(s);
}
inline QString trimEnd(QStringView s) {
    return trimRight(s);
}

}  // namespace tovik::text
