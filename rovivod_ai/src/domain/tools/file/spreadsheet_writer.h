#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// Writes a one-sheet workbook (.xlsx) of text cells; none when it cannot. Blocking.
class SpreadsheetWriter {
  public:
    virtual ~SpreadsheetWriter() = default;
    virtual std::optional<QByteArray> write(const QString& sheetName,
                                            const QList<QStringList>& rows) const = 0;
};

}  // namespace tovik::rovivod_ai
