// Fuzzes the archive reader behind extract_archive in its three formats: whatever the bytes, reading
// ends within the file and byte limits it was given.
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tovik::rovivod_ai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const archive_codec::Limits limits{50, 1 << 20};
    for (auto format :
         {archive_codec::Format::zip, archive_codec::Format::tar, archive_codec::Format::tarGz}) {
        const auto read = archive_codec::read(bytes, format, limits);
        qint64 files = 0, total = 0;
        for (const auto& e : read.entries) {
            if (e.type != archive_codec::Entry::Type::folder) ++files;
            total += e.bytes.size();
        }
        if (files > limits.maxFiles || total > limits.maxBytes) std::abort();
    }
    archive_codec::zipEntryNames(bytes);
    archive_codec::zipEntry(bytes, QStringLiteral("docProps/core.xml"), 1 << 20);
    return 0;
}
