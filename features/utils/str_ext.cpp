/*
 * Masks a text up to its first "@", or to its end without one: "abcde" gives "abxxx".
 */
#include "features/utils/str_ext.h"

namespace tovik::app {

QString obscureEmail(const QString& text) {
    if (text.size() < 2) return text;
    const qsizetype at = text.indexOf(u'@');
    const qsizetype end = at < 0 ? text.size() : at;
    if (end <= 2) return text;
    return text.left(2) + QString(end - 2, u'x') + text.mid(end);
}

}  // namespace tovik::app
