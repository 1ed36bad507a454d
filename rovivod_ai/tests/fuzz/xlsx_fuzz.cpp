// Fuzzes the .xlsx reader. The bytes are read as a workbook, or, when they hold 0x01 bytes (which XML
// never holds), cut there into the package's parts, zipped, and read: so the workbook, worksheet,
// shared-string, style and relationship readers meet outside XML without the fuzzer having to find the ZIP
// format.
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tovik::rovivod_ai;

namespace {

void read(const QByteArray& workbook) {
    static const XlsxSpreadsheetReader reader;
    try {
        reader.read(workbook);
    } catch (const DocumentError&) {
        // A workbook it cannot decode ends here; anything else escapes and is a finding.
    }
}

quint32 crc32Of(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char b : bytes) c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The parts as a ZIP of stored entries. The reader meets the same XML; a deflating writer set up
// for each part (a quarter of a megabyte cleared each time) cost more than reading the workbook.
QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>>& files) {
    QByteArray out, central;
    const auto u16 = [](QByteArray& b, quint32 v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    const auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    for (const auto& [name, bytes] : files) {
        const quint32 crc = crc32Of(bytes), size = quint32(bytes.size()), at = quint32(out.size());
        // version, flags, method (stored), DOS time and date
        u32(out, 0x04034B50);
        for (quint32 v : {20u, 0u, 0u, 0u, 0x21u}) u16(out, v);
        u32(out, crc);
        u32(out, size);
        u32(out, size);
        u16(out, quint32(name.size()));
        u16(out, 0);
        out += name;
        out += bytes;
        u32(central, 0x02014B50);
        for (quint32 v : {20u, 20u, 0u, 0u, 0u, 0x21u}) u16(central, v);
        u32(central, crc);
        u32(central, size);
        u32(central, size);
        // name length, extra, comment, disk, internal attributes; external attributes; offset
        for (quint32 v : {quint32(name.size()), 0u, 0u, 0u, 0u}) u16(central, v);
        u32(central, 0);
        u32(central, at);
        central += name;
    }
    const quint32 centralAt = quint32(out.size()), count = quint32(files.size());
    out += central;
    u32(out, 0x06054B50);
    for (quint32 v : {0u, 0u, count, count}) u16(out, v);
    u32(out, quint32(central.size()));
    u32(out, centralAt);
    u16(out, 0);
    return out;
}

}  // namespace

// A fixed time zone: with none set, every entry's time converted re-reads /etc/localtime.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Bytes without a cut are a workbook as they stand; the others are parts.
    if (!bytes.contains('\x01')) {
        read(bytes);
        return 0;
    }
    static const char* const kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                         "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"};
    const QList<QByteArray> pieces = bytes.split('\x01');
    QList<std::pair<QByteArray, QByteArray>> files;
    for (qsizetype i = 0; i < pieces.size() && i < qsizetype(std::size(kParts)); ++i)
        files.append({QByteArray(kParts[i]), pieces[i]});
    read(storedZip(files));
    return 0;
}
