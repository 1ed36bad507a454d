#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace tovik::rovivod_ai {

// The pages of a PDF document as text.
struct PdfPages {
    int pageCount = 0;
    QStringList texts;  // of the first pages asked for, in order; absent texts are empty
};

// Reads PDF text from the document's bytes. Throws DocumentError with a short reason for a damaged or
// locked document. Blocking; called off the UI thread.
class PdfTextReader {
  public:
    virtual ~PdfTextReader() = default;
    virtual PdfPages read(const QByteArray& bytes, int maxPages) const = 0;
};

// One cell value of a sheet.
using SheetCell = std::variant<QString, qint64, double, bool, QDateTime, QTime>;

struct Sheet {
    QString name;
    std::vector<std::vector<std::optional<SheetCell>>> rows;
};

// Reads the sheets of a workbook (.xlsx) from its bytes. Throws DocumentError for a workbook it cannot
// decode (the older .xls format among them). Blocking; called off the UI thread.
class SpreadsheetReader {
  public:
    virtual ~SpreadsheetReader() = default;
    virtual std::vector<Sheet> read(const QByteArray& bytes) const = 0;
};

class DocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Hands a file to the desktop. Each answers none once the helper program started, else the start
// error's text (possibly empty).
class DesktopLauncher {
  public:
    virtual ~DesktopLauncher() = default;
    virtual std::optional<QString> open(const QString& path) = 0;
    virtual std::optional<QString> reveal(const QString& path) = 0;
};

}  // namespace tovik::rovivod_ai
