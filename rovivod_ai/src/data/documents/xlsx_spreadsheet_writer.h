#pragma once

#include "rovivod_ai/src/domain/tools/file/spreadsheet_writer.h"

namespace tovik::rovivod_ai {

// The workbook writer over libxlsxwriter, which writes through a private temporary file.
class XlsxSpreadsheetWriter final : public SpreadsheetWriter {
  public:
    std::optional<QByteArray> write(const QString& sheetName, const QList<QStringList>& rows) const override;
};

}  // namespace tovik::rovivod_ai
