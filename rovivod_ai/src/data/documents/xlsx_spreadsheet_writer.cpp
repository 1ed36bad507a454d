/*
 * Writes rows of text as a one-sheet workbook: libxlsxwriter builds it in a temporary folder, and
 * the finished file is read back as bytes. Any failure gives none, never a partial workbook.
 */
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_writer.h"

#include "platform/dynlib/lazy_library.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

namespace tovik::rovivod_ai {
namespace {

// libxlsxwriter (with minizip) opens with the first spreadsheet written, not at start.
dynlib::LazyLibrary& libxlsxwriter() {
    static dynlib::LazyLibrary library("libxlsxwriter.so.4");
    return library;
}

}  // namespace
#define XLSX(fn) TOVIK_DYNLIB_FN(libxlsxwriter(), fn)

std::optional<QByteArray> XlsxSpreadsheetWriter::write(const QString& sheetName,
                                                       const QList<QStringList>& rows) const {
    QTemporaryDir dir;
    if (!dir.isValid()) return std::nullopt;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    lxw_workbook* book = XLSX(workbook_new_opt)(path.constData(), &options);
    if (!book) return std::nullopt;
    // A null sheet, as for a name the library rejects, skips the loops, yet the book must still be
    // closed below.
    lxw_worksheet* sheet = XLSX(workbook_add_worksheet)(book, sheetName.toUtf8().constData());
    bool ok = sheet != nullptr;
    for (qsizetype r = 0; ok && r < rows.size(); ++r) {
        // Both limits are checked before the indexes are cast to the library's own row and column
        // types.
        if (r >= LXW_ROW_MAX) {
            ok = false;
            break;
        }
        for (qsizetype c = 0; ok && c < rows[r].size(); ++c) {
            if (c >= LXW_COL_MAX) {
                ok = false;
                break;
            }
            // Every cell is written as a string, so "=1+1" stays text and is not a formula.
            const QByteArray text = rows[r][c].toUtf8();
            ok = XLSX(worksheet_write_string)(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr) ==
                 LXW_NO_ERROR;
        }
    }
    // Closing comes first in the condition because it must run even after a failure: it writes the
    // file and frees the book.
    ok = XLSX(workbook_close)(book) == LXW_NO_ERROR && ok;
    if (!ok) return std::nullopt;
    QFile file(dir.filePath(QStringLiteral("book.xlsx")));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace tovik::rovivod_ai

#undef XLSX
