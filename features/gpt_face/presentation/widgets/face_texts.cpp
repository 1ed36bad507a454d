/*
 * Three independent, stateless functions turn raw values into English display text; the two that
 * may have nothing to show return nullopt, not an empty string.
 */
#include "features/gpt_face/presentation/widgets/face_texts.h"

#include <QLocale>

namespace tovik::gpt_face {

std::optional<QString> faceHistoryCaption(const QString& uploadedAt, const QDateTime& now) {
    if (uploadedAt.trimmed().isEmpty()) return std::nullopt;
    QDateTime at = QDateTime::fromString(uploadedAt.trimmed(), Qt::ISODateWithMs);
    if (!at.isValid()) at = QDateTime::fromString(uploadedAt.trimmed(), Qt::ISODate);
    if (!at.isValid()) return std::nullopt;
    // The day is taken after conversion to local time, so a UTC time near midnight counts on the
    // viewer's own date.
    const QDateTime local = at.toLocalTime();
    const QDateTime today = now.toLocalTime();
    // Calendar days: an upload late yesterday is "Yesterday" even when less than 24 hours ago.
    const qint64 days = local.date().daysTo(today.date());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (days == 0)
        return QStringLiteral("Today, ") + english.toString(local.time(), QStringLiteral("h:mm AP"));
    if (days == 1) return QStringLiteral("Yesterday");
    // A future date lands here too, since its day count is negative: seen on Dec 17, Dec 20 gives
    // -3 and reads "Dec 20".
    if (local.date().year() == today.date().year())
        return english.toString(local.date(), QStringLiteral("MMM d"));
    return english.toString(local.date(), QStringLiteral("MMM d, yyyy"));
}

QString faceCompletedText(int step) {
    // Multiplying before the integer division keeps the fraction until the end, where it is cut:
    // step 2 gives 300 / 8 = 37.
    return QString::number((step + 1) * 100 / 8) + QStringLiteral("% Completed");
}

std::optional<QString> facePriceText(std::optional<double> price) {
    if (!price || *price <= 0) return std::nullopt;
    return QStringLiteral("$") + QString::number(*price, 'f', 2);
}

}  // namespace tovik::gpt_face
