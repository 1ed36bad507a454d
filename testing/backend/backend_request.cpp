/*
 * Splits header text into lines, decodes form-encoded pairs and looks up values in a parsed
 * request. Header names compare without regard to case, the names of query items, form fields and
 * parts exactly. Names may repeat: lookups for one value give the first in list order, those that
 * return a list give all.
 */
#include "testing/backend/backend_request.h"

namespace tovik::backend {

// The lines are views into `block`, which must outlive them. "A: 1\r\n\r\nB: 2\n" gives "A: 1", an
// empty line and "B: 2"; the final newline adds no further line.
QList<QByteArrayView> headLines(QByteArrayView block) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < block.size()) {
        qsizetype lf = block.indexOf('\n', start);
        if (lf < 0) lf = block.size();
        qsizetype e = lf;
        // The check against `start` keeps an empty line from looking at the byte before it, which
        // at the beginning would be index -1.
        if (e > start && block[e - 1] == '\r') --e;
        lines.append(block.sliced(start, e - start));
        start = lf + 1;
    }
    return lines;
}

// A missing header and one with an empty value both come back empty; hasHeader() tells them apart.
QByteArray headerValue(const HeaderList& headers, QByteArrayView name) {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

QList<QByteArray> headerValues(const HeaderList& headers, QByteArrayView name) {
    QList<QByteArray> out;
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) out.append(value);
    }
    return out;
}

bool BackendRequest::hasHeader(QByteArrayView name) const {
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// nullopt means the name is absent, while a name given without a value yields an empty string.
static std::optional<QString> firstValue(const QList<std::pair<QString, QString>>& items,
                                         const QString& name) {
    for (const auto& [key, value] : items) {
        if (key == name) return value;
    }
    return std::nullopt;
}

std::optional<QString> BackendRequest::query(const QString& name) const {
    return firstValue(queryItems, name);
}

std::optional<QString> BackendRequest::form(const QString& name) const {
    return firstValue(formFields, name);
}

QList<MultipartPart> BackendRequest::partsNamed(const QString& name) const {
    QList<MultipartPart> out;
    for (const auto& p : parts) {
        if (p.name == name) out.append(p);
    }
    return out;
}

// The pointer leads into `parts`, so it holds only while the request lives and that list is
// unchanged.
const MultipartPart* BackendRequest::part(const QString& name) const {
    for (const auto& p : parts) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

static QString decodeComponent(QByteArrayView raw) {
    QByteArray bytes = raw.toByteArray();
    // Plus signs are turned into spaces before percent-decoding, so an escaped plus survives:
    // "a+b%2Bc" becomes "a b+c".
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// Keeps order and repeats, and skips empty pieces: "a=1&&b&c=x=y" gives a with "1", b with an
// empty value and c with "x=y", as only the first equals sign splits.
QList<std::pair<QString, QString>> decodeFormQuery(QByteArrayView text) {
    QList<std::pair<QString, QString>> out;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('&', start);
        if (end < 0) end = text.size();
        const QByteArrayView item = text.sliced(start, end - start);
        if (!item.isEmpty()) {
            const qsizetype eq = item.indexOf('=');
            if (eq < 0) {
                out.append({decodeComponent(item), QString()});
            } else {
                out.append({decodeComponent(item.first(eq)), decodeComponent(item.sliced(eq + 1))});
            }
        }
        // After the last piece this lands one past the size, which ends the loop.
        start = end + 1;
    }
    return out;
}

}  // namespace tovik::backend
