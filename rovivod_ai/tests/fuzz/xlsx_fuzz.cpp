// Fuzzes the .xlsx reader. The bytes are read as a workbook, and also cut at 0x01 bytes (which XML
// never holds) into the package's parts, zipped, and read: so the workbook, worksheet, shared-string,
// style and relationship readers meet outside XML without the fuzzer having to find the ZIP format.
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"

#include <cstddef>
#include <cstdint>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    read(bytes);
    static const char* const kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                         "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"};
    const QList<QByteArray> pieces = bytes.split('\x01');
    QList<std::pair<QString, QByteArray>> files;
    for (qsizetype i = 0; i < pieces.size() && i < qsizetype(std::size(kParts)); ++i)
        files.append({QString::fromLatin1(kParts[i]), pieces[i]});
    if (const auto zip = archive_codec::writeZip(files)) read(*zip);
    return 0;
}
