// Files a walk through the application saves: wait for the first one a folder gets under a name
// pattern, and read it back; and a file for a test to hand in.
#pragma once

#include "testing/helpers/event_loop.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <optional>

namespace tovik::test {

// The path of the first file in `folder` whose name matches `pattern` (as "report_*.pdf"), once
// one is there; the empty text when none came before the deadline.
inline QString waitForSavedFile(const QString& folder, const QString& pattern) {
    QString saved;
    spinUntil([&] {
        const QStringList names = QDir(folder).entryList({pattern}, QDir::Files);
        if (!names.isEmpty()) saved = QDir(folder).filePath(names.first());
        return !saved.isEmpty();
    });
    return saved;
}

// The bytes of the first file `folder` gets under `pattern`; none when none came before the
// deadline or it does not open.
inline std::optional<QByteArray> waitForSavedBytes(const QString& folder, const QString& pattern) {
    const QString path = waitForSavedFile(folder, pattern);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

// Writes `bytes` to a new file at `path`; false when it does not open for writing.
inline bool writeTestFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(bytes);
    return true;
}

}  // namespace tovik::test
