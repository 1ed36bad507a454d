/*
 * Percent-encodes text byte by byte over its UTF-8 form and joins encoded pairs into a query
 * string.
 */
#include "platform/text/url_query.h"

namespace tovik::text {

QString encodeQueryComponent(QStringView text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        // Unsigned, because bytes from 0x80 up may be negative as char and would index kHex out of
        // range.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += QChar(c);
        } else {
            out += u'%';
            // "&" is 0x26: the high half gives "2", the low half "6".
            out += QChar(kHex[c >> 4]);
            out += QChar(kHex[c & 0xF]);
        }
    }
    return out;
}

QString buildQuery(const QList<std::pair<QString, QString>>& pairs) {
    QString out;
    for (const auto& [key, value] : pairs) {
        // Empty only before the first pair, since even an empty key and value add "=".
        if (!out.isEmpty()) out += u'&';
        out += encodeQueryComponent(key) + u'=' + encodeQueryComponent(value);
    }
    return out;
}

}  // namespace tovik::text
