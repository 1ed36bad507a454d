// The size fields of the kernel's text files (/proc/meminfo, /proc/<pid>/status).
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace tovik::rovivod_ai {

// A "Key:   1234 kB" line in bytes; none for another key, a value that is not a whole number of
// KiB or one beyond 2^50 KiB.
inline std::optional<qint64> procKibField(const QByteArray& line, const char* key) {
    if (!line.startsWith(key)) return std::nullopt;
    bool ok = false;
    const qint64 value = line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong(&ok);
    if (!ok || value < 0 || value > (qint64(1) << 50)) return std::nullopt;
    return value * 1024;
}

}  // namespace tovik::rovivod_ai
