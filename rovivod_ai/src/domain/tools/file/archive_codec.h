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
// decompressed bytes against `maxBytes`. A ZIP whose decoders would need more memory than that
// many bytes can (zipDecodersFit) is too large before any entry is read.
ReadResult read(const QByteArray& archive, Format format, const Limits& limits);

// The entry names of a ZIP without reading their content; none when it is no readable ZIP.
std::optional<QStringList> zipEntryNames(const QByteArray& archive);

// The content of the last entry of a ZIP with exactly that name, at most `maxBytes`; none when
// there is none, the archive cannot be read, or its decoders would need more than `maxBytes` can.
std::optional<QByteArray> zipEntry(const QByteArray& archive, const QString& name, qint64 maxBytes);

// Whether every LZMA and XZ entry of a ZIP decodes within the memory that entries of at most
// `maxEntryBytes` each (`maxTotalBytes` together) can need. libarchive hands their decoders the
// dictionary size an entry's own data asks for, unbounded: a ZIP of a few hundred bytes could ask
// for gigabytes before a byte of it is read. `read` and `zipEntry` check it themselves; a reader
// of its own over libarchive asks it before the first entry.
bool zipDecodersFit(const QByteArray& archive, qint64 maxEntryBytes, qint64 maxTotalBytes);

// A ZIP of the given (name, content) pairs: Deflate, UTF-8 names, mode 0644, the time of writing.
std::optional<QByteArray> writeZip(const QList<std::pair<QString, QByteArray>>& files);

}  // namespace archive_codec

}  // namespace tovik::rovivod_ai
