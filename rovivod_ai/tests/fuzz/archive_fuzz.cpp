// Fuzzes the archive reader behind extract_archive in its three formats: whatever the bytes, reading
// ends within the file and byte limits it was given.
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tovik::rovivod_ai;

// A fixed time zone: with none set, every entry's time converted re-reads /etc/localtime.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const archive_codec::Limits limits{50, 1 << 20};
    // One reader per input, picked by the bytes' own start as a caller would (a ZIP, a gzip stream,
    // else a tar): each reader set up costs more than most inputs take to read.
    using archive_codec::Format;
    const Format format = bytes.startsWith("PK")         ? Format::zip
                          : bytes.startsWith("\x1f\x8b") ? Format::tarGz
                                                         : Format::tar;
    const auto read = archive_codec::read(bytes, format, limits);
    qint64 files = 0, total = 0;
    for (const auto& e : read.entries) {
        if (e.type != archive_codec::Entry::Type::folder) ++files;
        total += e.bytes.size();
    }
    if (files > limits.maxFiles || total > limits.maxBytes) std::abort();
    if (format == Format::zip) {
        archive_codec::zipEntryNames(bytes);
        archive_codec::zipEntry(bytes, QStringLiteral("docProps/core.xml"), 1 << 20);
    }
    return 0;
}
