// What the benches over a file of cases share: the file's lines and a number given after a flag.
#pragma once

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace tovik::bench {

// The non-empty lines of the file (UTF-8); nothing, said on stderr, when it cannot be read.
inline std::optional<QStringList> nonEmptyLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return std::nullopt;
    }
    QStringList lines;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty()) lines << QString::fromUtf8(l);
    return lines;
}

// The whole number after `flag` among the program's arguments (past its name), or `fallback`.
inline int intAfter(const QStringList& args, const QString& flag, int fallback) {
    const qsizetype i = args.indexOf(flag);
    return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

}  // namespace tovik::bench
