// Fuzzes the embedded-metadata parsers (EXIF, PNG chunks, Office core properties) and the file
// validator on outside bytes: every offset they follow comes from the file.
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include <cstddef>
#include <cstdint>

using namespace tovik::rovivod_ai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ExtractFileMetadataTool::jpeg(bytes);
    ExtractFileMetadataTool::png(bytes);
    ExtractFileMetadataTool::office(bytes);
    for (const char* name : {"a.json", "a.csv", "a.xlsx", "a.webp", "a.md"})
        ValidateFileTool::check(QString::fromLatin1(name), bytes);
    return 0;
}
