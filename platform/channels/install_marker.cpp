/*
 * Accepts a release marker whole or not at all: one bad field gives no release, never a
 * half-filled one.
 */
#include "platform/channels/install_marker.h"

#include <QFile>

namespace tovik::app {

std::optional<InstalledRelease> readInstallMarker(const QString& dir) {
    QFile marker(dir + u'/' + QLatin1String(kInstallMarkerFileName));
    if (!marker.open(QIODevice::ReadOnly)) return std::nullopt;
    // Two spaces in a row make an empty field, so "linux  9.0.0 9000" gives four fields and is
    // refused.
    const QList<QByteArray> fields = marker.readLine(256).trimmed().split(' ');
    if (fields.size() != 3 || fields[1].isEmpty() || fields[2].isEmpty()) return std::nullopt;
    for (const char c : fields[1])
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_' || c == '+'))
            return std::nullopt;
    for (const char c : fields[2])
        if (c < '0' || c > '9') return std::nullopt;
    return InstalledRelease{QString::fromLatin1(fields[1]), QString::fromLatin1(fields[2])};
}

}  // namespace tovik::app
