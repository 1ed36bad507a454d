/*
 * Builds a reading's date line from the upload time, or from the date when that is blank, with
 * English month names whatever the system locale.
 */
#include "features/gpt_astrology/presentation/history/reading_date.h"

#include "platform/text/iso_time.h"

#include <QLocale>
#include <QStringList>

namespace tovik::gpt_astrology {

QString formatReadingDate(const std::optional<QString>& date, const std::optional<QString>& uploadedAt) {
    QString t = uploadedAt.value_or(QString()).trimmed();
    if (t.isEmpty()) t = date.value_or(QString()).trimmed();
    if (t.isEmpty()) return QStringLiteral("Recent");
    std::optional<QDateTime> parsed = text::parseIso8601(t);
    // A space in place of the T gets a second try: "2024-05-01 10:30:00" is parsed again as
    // "2024-05-01T10:30:00".
    if (!parsed) {
        const QStringList parts = t.split(u' ');
        if (parts.size() == 2 && parts[0].split(u'-').size() == 3)
            parsed = text::parseIso8601(parts[0] + u'T' + parts[1]);
    }
    if (!parsed) return t;
    return QLocale::c().toString(parsed->toLocalTime(), QStringLiteral("MMM d, yyyy • h:mm AP"));
}

}  // namespace tovik::gpt_astrology
