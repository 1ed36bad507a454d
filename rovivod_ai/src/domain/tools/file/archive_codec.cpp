// The archive codec over libarchive.
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "platform/dynlib/shared_libraries.h"

#include <QtEndian>

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>

#include <algorithm>
#include <ctime>

namespace tovik::rovivod_ai::archive_codec {

namespace {

// libarchive's own decoder of LZMA and XZ; opened only when a ZIP holds such an entry.
dynlib::LazyLibrary& liblzma() {
    static dynlib::LazyLibrary library("liblzma.so.5");
    return library;
}
#define TOVIK_LZMA(fn) TOVIK_DYNLIB_FN(liblzma(), fn)

// A dictionary larger than an entry may unpack to is never read from. The floor is the largest
// one the usual presets write whatever the file's size (xz -9, 7-Zip's Ultra), so that archives
// made with them keep opening.
constexpr qint64 kPresetDictionary = 64LL << 20;
// What an XZ decoder takes beside its dictionaries (its own state, the index it checks).
constexpr quint64 kDecoderOverhead = 1 << 20;
// libarchive decodes these entries a quarter megabyte ahead of what its caller has taken.
constexpr qint64 kDecodedAhead = 1 << 20;

// Decodes an XZ stream to nowhere with the decoder's own memory limit: every block names its
// filters and their dictionary in its own header, so only decoding finds each block's header.
// False when a block asks for more than `memlimit` or the stream unpacks past `budget`.
bool xzFits(const char* data, qsizetype size, quint64 memlimit, qint64& budget) {
    lzma_stream stream = LZMA_STREAM_INIT;
    if (TOVIK_LZMA(lzma_stream_decoder)(&stream, memlimit, 0) != LZMA_OK) return true;
    stream.next_in = reinterpret_cast<const uint8_t*>(data);
    stream.avail_in = size_t(size);
    uint8_t sink[1 << 16];
    bool fits = true;
    for (;;) {
        stream.next_out = sink;
        stream.avail_out = sizeof sink;
        const lzma_ret status = TOVIK_LZMA(lzma_code)(&stream, LZMA_FINISH);
        budget -= qint64(sizeof sink - stream.avail_out);
        if (status == LZMA_MEMLIMIT_ERROR || budget < 0) {
            fits = false;
            break;
        }
        // Its end, or damage that libarchive meets in the same place and reports itself.
        if (status != LZMA_OK) break;
    }
    TOVIK_LZMA(lzma_end)(&stream);
    return fits;
}

}  // namespace

bool zipDecodersFit(const QByteArray& bytes, qint64 maxEntryBytes, qint64 maxTotalBytes) {
    const qint64 dictionary = std::max(maxEntryBytes, kPresetDictionary);
    qint64 budget = maxTotalBytes + kDecodedAhead;
    // Every local header the bytes hold, not only those the central directory names: without one
    // libarchive walks the local headers in turn, and a header it reads starts with this signature
    // wherever it is. One met inside another entry's data is checked too, which can only refuse.
    const QByteArrayView signature("PK\x03\x04");
    for (qsizetype at = bytes.indexOf(signature); at >= 0 && at + 30 <= bytes.size();
         at = bytes.indexOf(signature, at + 1)) {
        const char* header = bytes.constData() + at;
        // libarchive keeps the method's low byte only.
        const int method = qFromLittleEndian<quint16>(header + 8) & 0xff;
        if (method != 14 && method != 95) continue;
        const qsizetype start =
            at + 30 + qFromLittleEndian<quint16>(header + 26) + qFromLittleEndian<quint16>(header + 28);
        if (start >= bytes.size()) continue;
        const char* data = bytes.constData() + start;
        const qsizetype size = bytes.size() - start;
        if (method == 14) {
            // Two bytes of version, the properties' length (5), lc/lp/pb, then the dictionary's size.
            if (size >= 9 && data[2] == 5 && data[3] == 0 &&
                qFromLittleEndian<quint32>(data + 5) > dictionary)
                return false;
        } else if (!xzFits(data, size, quint64(dictionary) + kDecoderOverhead, budget)) {
            return false;
        }
    }
    return true;
}

ReadResult read(const QByteArray& bytes, Format format, const Limits& limits) {
    ReadResult out;
    if (format == Format::zip && !zipDecodersFit(bytes, limits.maxBytes, limits.maxBytes)) {
        out.status = Status::tooLarge;
        return out;
    }
    archive* a = TOVIK_ARCHIVE(archive_read_new)();
    if (format == Format::zip) {
        TOVIK_ARCHIVE(archive_read_support_format_zip)(a);
    } else {
        TOVIK_ARCHIVE(archive_read_support_format_tar)(a);
        TOVIK_ARCHIVE(archive_read_support_format_gnutar)(a);
        if (format == Format::tarGz) TOVIK_ARCHIVE(archive_read_support_filter_gzip)(a);
    }
    if (TOVIK_ARCHIVE(archive_read_open_memory)(a, bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
        TOVIK_ARCHIVE(archive_read_free)(a);
        return out;
    }
    qint64 files = 0, total = 0;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    out.status = Status::ok;
    while ((status = TOVIK_ARCHIVE(archive_read_next_header)(a, &entry)) == ARCHIVE_OK ||
           status == ARCHIVE_WARN) {
        Entry e;
        const char* utf8 = TOVIK_ARCHIVE(archive_entry_pathname_utf8)(entry);
        e.name = QString::fromUtf8(utf8 ? utf8 : TOVIK_ARCHIVE(archive_entry_pathname)(entry));
        const unsigned type = TOVIK_ARCHIVE(archive_entry_filetype)(entry);
        if (const char* hard = TOVIK_ARCHIVE(archive_entry_hardlink)(entry)) {
            e.type = Entry::Type::hardlink;
            e.linkTarget = QString::fromUtf8(hard);
        } else if (type == AE_IFLNK) {
            e.type = Entry::Type::symlink;
            e.linkTarget = QString::fromUtf8(TOVIK_ARCHIVE(archive_entry_symlink)(entry));
        } else if (type == AE_IFDIR) {
            e.type = Entry::Type::folder;
        } else if (type != AE_IFREG && type != 0) {
            e.type = Entry::Type::special;
        }
        if (e.type != Entry::Type::folder) {
            if (++files > limits.maxFiles) {
                out.status = Status::tooLarge;
                break;
            }
            char buffer[1 << 16];
            for (;;) {
                const la_ssize_t n = TOVIK_ARCHIVE(archive_read_data)(a, buffer, sizeof buffer);
                if (n < 0) {
                    out.status = Status::malformed;
                    break;
                }
                if (n == 0) break;
                total += n;
                if (total > limits.maxBytes) {
                    out.status = Status::tooLarge;
                    break;
                }
                e.bytes.append(buffer, qsizetype(n));
            }
            if (out.status != Status::ok) break;
        }
        out.entries.append(std::move(e));
    }
    if (out.status == Status::ok && status != ARCHIVE_EOF) out.status = Status::malformed;
    TOVIK_ARCHIVE(archive_read_free)(a);
    return out;
}

std::optional<QStringList> zipEntryNames(const QByteArray& bytes) {
    archive* a = TOVIK_ARCHIVE(archive_read_new)();
    TOVIK_ARCHIVE(archive_read_support_format_zip)(a);
    if (TOVIK_ARCHIVE(archive_read_open_memory)(a, bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
        TOVIK_ARCHIVE(archive_read_free)(a);
        return std::nullopt;
    }
    QStringList names;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = TOVIK_ARCHIVE(archive_read_next_header)(a, &entry)) == ARCHIVE_OK ||
           status == ARCHIVE_WARN) {
        const char* utf8 = TOVIK_ARCHIVE(archive_entry_pathname_utf8)(entry);
        names.append(QString::fromUtf8(utf8 ? utf8 : TOVIK_ARCHIVE(archive_entry_pathname)(entry)));
        if (TOVIK_ARCHIVE(archive_read_data_skip)(a) != ARCHIVE_OK) {
            status = ARCHIVE_FATAL;
            break;
        }
    }
    TOVIK_ARCHIVE(archive_read_free)(a);
    if (status != ARCHIVE_EOF) return std::nullopt;
    return names;
}

std::optional<QByteArray> zipEntry(const QByteArray& bytes, const QString& name, qint64 maxBytes) {
    if (!zipDecodersFit(bytes, maxBytes, maxBytes)) return std::nullopt;
    archive* a = TOVIK_ARCHIVE(archive_read_new)();
    TOVIK_ARCHIVE(archive_read_support_format_zip)(a);
    if (TOVIK_ARCHIVE(archive_read_open_memory)(a, bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
        TOVIK_ARCHIVE(archive_read_free)(a);
        return std::nullopt;
    }
    std::optional<QByteArray> found;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = TOVIK_ARCHIVE(archive_read_next_header)(a, &entry)) == ARCHIVE_OK ||
           status == ARCHIVE_WARN) {
        const char* utf8 = TOVIK_ARCHIVE(archive_entry_pathname_utf8)(entry);
        if (QString::fromUtf8(utf8 ? utf8 : TOVIK_ARCHIVE(archive_entry_pathname)(entry)) != name) {
            if (TOVIK_ARCHIVE(archive_read_data_skip)(a) != ARCHIVE_OK) break;
            continue;
        }
        QByteArray content;
        char buffer[1 << 16];
        la_ssize_t n = 0;
        while ((n = TOVIK_ARCHIVE(archive_read_data)(a, buffer, sizeof buffer)) > 0 &&
               content.size() + n <= maxBytes)
            content.append(buffer, qsizetype(n));
        if (n < 0) break;
        found = content;
    }
    TOVIK_ARCHIVE(archive_read_free)(a);
    return found;
}

std::optional<QByteArray> writeZip(const QList<std::pair<QString, QByteArray>>& files) {
    archive* a = TOVIK_ARCHIVE(archive_write_new)();
    TOVIK_ARCHIVE(archive_write_set_format_zip)(a);
    TOVIK_ARCHIVE(archive_write_set_options)(a, "zip:compression=deflate,zip:hdrcharset=UTF-8");
    // libarchive writes to memory through a buffer that must hold the whole archive.
    qsizetype capacity = 4096;
    for (const auto& [name, bytes] : files) capacity += bytes.size() + name.size() * 3 + 512;
    QByteArray out(capacity + capacity / 100 + 65536, Qt::Uninitialized);
    size_t used = 0;
    if (TOVIK_ARCHIVE(archive_write_open_memory)(a, out.data(), size_t(out.size()), &used) != ARCHIVE_OK) {
        TOVIK_ARCHIVE(archive_write_free)(a);
        return std::nullopt;
    }
    const time_t now = std::time(nullptr);
    bool ok = true;
    for (const auto& [name, bytes] : files) {
        archive_entry* e = TOVIK_ARCHIVE(archive_entry_new)();
        const QByteArray utf8 = name.toUtf8();
        TOVIK_ARCHIVE(archive_entry_set_pathname_utf8)(e, utf8.constData());
        TOVIK_ARCHIVE(archive_entry_set_filetype)(e, AE_IFREG);
        TOVIK_ARCHIVE(archive_entry_set_perm)(e, 0644);
        TOVIK_ARCHIVE(archive_entry_set_size)(e, la_int64_t(bytes.size()));
        TOVIK_ARCHIVE(archive_entry_set_mtime)(e, now, 0);
        ok = TOVIK_ARCHIVE(archive_write_header)(a, e) == ARCHIVE_OK &&
             (bytes.isEmpty() || TOVIK_ARCHIVE(archive_write_data)(
                                     a, bytes.constData(), size_t(bytes.size())) == la_ssize_t(bytes.size()));
        TOVIK_ARCHIVE(archive_entry_free)(e);
        if (!ok) break;
    }
    ok = TOVIK_ARCHIVE(archive_write_close)(a) == ARCHIVE_OK && ok;
    TOVIK_ARCHIVE(archive_write_free)(a);
    if (!ok) return std::nullopt;
    out.truncate(qsizetype(used));
    return out;
}

}  // namespace tovik::rovivod_ai::archive_codec
