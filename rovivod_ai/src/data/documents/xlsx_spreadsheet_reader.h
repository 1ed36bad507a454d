#pragma once

#include "rovivod_ai/src/domain/tools/file/document_readers.h"

namespace tovik::rovivod_ai {

// Reads .xlsx workbooks: the ZIP container through libarchive, the sheet XML through QXmlStreamReader.
// Entry sizes, their total and the number of cells are capped, so a crafted archive ends in an error.
class XlsxSpreadsheetReader final : public SpreadsheetReader {
  public:
    std::vector<Sheet> read(const QByteArray& bytes) const override;
};

}  // namespace tovik::rovivod_ai
