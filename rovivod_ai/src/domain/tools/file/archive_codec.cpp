// The archive codec over libarchive.
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "platform/dynlib/shared_libraries.h"

#include <archive.h>
#include <archive_entry.h>

#include <ctime>

namespace tovik::rovivod_ai::archive_codec {

ReadResult read(const QByteArray& bytes, Format format, const Limits& limits) {
    ReadResult out;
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
