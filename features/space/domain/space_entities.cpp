/*
 * Derives what the spaces screens show from the stored records: age texts, a thread's excerpt and
 * kind, and the user's standing in a space. Both age texts take `now` from the caller and climb
 * from seconds to larger units, but their wording and limits differ. The thread getters use the
 * digest attached by `withDigest` when there is one and otherwise work it out from prompt and
 * response.
 */
#include "features/space/domain/space_entities.h"

#include "features/space/domain/space_thread_digest.h"
#include "platform/text/trim.h"

#include <algorithm>
#include <limits>

namespace tovik::space {
namespace {

// Whole seconds from `then` to `now`; a time in the future counts as now.
qint64 secondsBetween(const QDateTime& then, const QDateTime& now) {
    // Integer division drops the part second: 1999 ms gives 1.
    return std::max<qint64>(0, then.msecsTo(now) / 1000);
}

QString plural(qint64 n, const char* unit) {
    // The "s" starts at 2: "1 week ago", "2 weeks ago".
    return QString::number(n) + u' ' + QLatin1String(unit) + (n >= 2 ? QStringLiteral("s") : QString()) +
           QStringLiteral(" ago");
}

bool statusIs(const std::optional<QString>& status, QStringView value) {
    // Only the status is trimmed and lowered, so `value` must be given in lower case. No status
    // matches nothing.
    return status && text::trim(*status).toLower() == value;
}

}  // namespace

QString SpaceEntity::formattedTimeAgo(const QDateTime& now) const {
    if (!updatedAt || !updatedAt->isValid()) return QStringLiteral("Recently");
    const qint64 s = secondsBetween(*updatedAt, now);
    if (s < 60) return QString::number(s) + QStringLiteral("s ago");
    if (s < 3600) return QString::number(s / 60) + QStringLiteral("m ago");
    if (s < 86400) return QString::number(s / 3600) + QStringLiteral("h ago");
    const qint64 n = s / 86400;
    if (n == 1) return QStringLiteral("yesterday");
    if (n < 7) return QString::number(n) + QStringLiteral("d ago");
    // Whole weeks up to 29 days: 13 days give "1 week ago", 29 give "4 weeks ago".
    if (n <= 29) return plural(n / 7, "week");
    // Tested before months, which thus cover 30 to 364 days: 364 / 30 gives "12 months ago", 365
    // days give "1 year ago".
    if (n > 364) return plural(n / 365, "year");
    return plural(n / 30, "month");
}

SpaceThreadEntity SpaceThreadEntity::withDigest() const {
    SpaceThreadEntity copy = *this;
    copy.digest = std::make_shared<const SpaceThreadDigest>(digestThread(prompt, response));
    return copy;
}

QString SpaceThreadEntity::cleanResponse() const {
    // A stored digest wins even over a prompt or response changed after it was made, so set both
    // before `withDigest`.
    return digest ? digest->excerpt : digestThread(prompt, response).excerpt;
}

SpaceThreadPromptKind SpaceThreadEntity::promptKind() const {
    return digest ? digest->kind : digestThread(prompt, response).kind;
}

QString SpaceThreadEntity::formattedTime(const QDateTime& now) const {
    if (humanised && !humanised->isEmpty()) return *humanised;
    if (!timestamp || *timestamp == 0) return QStringLiteral("Recently");
    // Ten digits are seconds, thirteen milliseconds; kept inside what a date can hold.
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 1000;
    // The lower bound keeps `ts * 1000` from overflowing; large positive values are not
    // multiplied.
    const qint64 ts = std::clamp<qint64>(*timestamp, -kLimit, kLimit);
    // 1,700,000,000 becomes 1,700,000,000,000 ms, while 1,700,000,000,000 is taken as it stands.
    const qint64 ms = ts > 10'000'000'000LL ? ts : ts * 1000;
    const qint64 s = secondsBetween(QDateTime::fromMSecsSinceEpoch(ms), now);
    if (s < 60) return QStringLiteral("Just now");
    if (s < 3600) return QString::number(s / 60) + QStringLiteral("m ago");
    if (s < 86400) return QString::number(s / 3600) + QStringLiteral("h ago");
    const qint64 n = s / 86400;
    if (n == 1) return QStringLiteral("Yesterday");
    // Weeks are the largest unit here: 45 days give "6w ago".
    if (n > 6) return QString::number(n / 7) + QStringLiteral("w ago");
    return QString::number(n) + QStringLiteral("d ago");
}

bool SpaceDetailEntity::isPendingInvitation() const {
    return statusIs(shareUserStatus, u"pending");
}

bool SpaceDetailEntity::isContributorOrOwner() const {
    return isOwner || statusIs(shareUserStatus, u"approved");
}

SpaceEntity SpaceDetailEntity::toSpaceEntity() const {
    // The values are matched by position, so they must follow the field order of `SpaceEntity`;
    // neighbours of the same type could be swapped and still compile.
    return SpaceEntity{id,       title,     spaceId, description,    instructions,
                       isPublic, updatedAt, ownerId, shareUserStatus};
}

}  // namespace tovik::space
