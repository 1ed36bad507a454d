#include "features/gpt_doctor/presentation/doctor_format.h"

#include "platform/text/iso_time.h"
#include "platform/text/trim.h"

#include <QLocale>

namespace tovik::gpt_doctor {
namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// The length of a line-break tag ("<br", spaces, an optional "/", ">") at `i`, or 0.
qsizetype breakTagAt(const QString& s, qsizetype i) {
    if (i + 3 > s.size() || s[i] != u'<' || s[i + 1].toLower() != u'b' || s[i + 2].toLower() != u'r')
        return 0;
    qsizetype j = i + 3;
    while (j < s.size() && isSpace(s[j])) ++j;
    if (j < s.size() && s[j] == u'/') ++j;
    return j < s.size() && s[j] == u'>' ? j + 1 - i : 0;
}

QString replaceBreaks(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        if (const qsizetype n = breakTagAt(s, i)) {
            out += u'\n';
            i += n;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Every "<" up to the next ">" goes; without a later ">" the rest is text, and so is every "<"
// after it, so the scan ends there.
QString dropTags(const QString& s) {
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype open = s.indexOf(u'<', i);
        if (open < 0) break;
        const qsizetype close = s.indexOf(u'>', open + 1);
        if (close < 0) break;
        out += QStringView(s).mid(i, open - i);
        i = close + 1;
    }
    out += QStringView(s).mid(i);
    return out;
}

}  // namespace

QString cleanContent(const QString& text) {
    if (text.isEmpty()) return {};
    QString s = replaceBreaks(text);
    s.replace(QLatin1String("</p>"), QLatin1String("\n\n"), Qt::CaseInsensitive);
    // A heading ends its line as a paragraph does, and a list item, a row or a division ends a line:
    // dropped as mere tags they ran the title into the first entry ("SummaryHaemoglobin").
    for (const char* heading : {"</h1>", "</h2>", "</h3>", "</h4>", "</h5>", "</h6>"})
        s.replace(QLatin1String(heading), QLatin1String("\n\n"), Qt::CaseInsensitive);
    for (const char* block : {"</li>", "</tr>", "</div>"})
        s.replace(QLatin1String(block), QLatin1String("\n"), Qt::CaseInsensitive);
    s = dropTags(s);
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    return text::trim(s);
}

QString formatRecordDate(const QString& text) {
    const QString t = text::trim(text);
    if (t.isEmpty()) return QStringLiteral("Recent");
    std::optional<QDateTime> at = text::parseIso8601(t);
    if (!at) {
        const QStringList parts = t.split(u' ');
        if (parts.size() == 2) at = text::parseIso8601(parts[0] + u'T' + parts[1]);
    }
    if (!at || !at->isValid()) return t;
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    return en.toString(at->toLocalTime(), QStringLiteral("MMM d, yyyy \u2022 h:mm AP"));
}

QString formatFileSize(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
    if (bytes >= 1048576) return QString::number(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

}  // namespace tovik::gpt_doctor
