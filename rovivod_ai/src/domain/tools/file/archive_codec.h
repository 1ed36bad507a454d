#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The archive formats of the archive tools (ZIP, TAR, gzip-compressed TAR), read from and written to
// memory. Reading stops as soon as a limit is passed, so a small archive that inflates without end
// costs no more than the limit.
namespace archive_codec {

enum class Format { zip, tar, tarGz };

struct Entry {
    enum class Type { file, folder, symlink, hardlink, special };
    QString name;
    Type type = Type::file;
    QByteArray bytes;
    QString linkTarget;
};

struct Limits {
    qint64 maxFiles = 500;
    qint64 maxBytes = 52'428'800;
};

enum class Status { ok, malformed, tooLarge };

struct ReadResult {
    Status status = Status::malformed;
    QList<Entry> entries;
};

// Every entry in archive order; file, link and special entries count against `maxFiles`, their
// decompressed bytes against `maxBytes`.
ReadResult read(const QByteArray& archive, Format format, const Limits& limits);

// The entry names of a ZIP without reading their content; none when it is no readable ZIP.
std::optional<QStringList> zipEntryNames(const QByteArray& archive);

// The content of the last entry of a ZIP with exactly that name, at most `maxBytes`; none when
// there is none or the archive cannot be read.
std::optional<QByteArray> zipEntry(const QByteArray& archive, const QString& name, qint64 maxBytes);

// A ZIP of the given (name, content) pairs: Deflate, UTF-8 names, mode 0644, the time of writing.
std::optional<QByteArray> writeZip(const QList<std::pair<QString, QByteArray>>& files);

}  // namespace archive_codec

}  // namespace tovik::rovivod_ai
