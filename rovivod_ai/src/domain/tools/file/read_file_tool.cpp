/*
 * Turns a whole file into text for the agent, choosing by the ending of its name between plain
 * UTF-8, PDF pages and workbook tables. fileError places and checks the file for refusal,
 * approvalTargets and execute alike, so the three judge a call by the same rules. execute then
 * reads and converts in a single pool job, which hands its outcome back as a Work value. PDF and
 * workbook text is cut to a fixed length, while plain text is bounded only by the size limit of
 * the file.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/pool_task.h"
#include "platform/text/number_text.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/text_reading_tools.h"

#include <QCoroFuture>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// 20 * 1024 * 1024 bytes of the document itself; the text made from it is held to kOutputLimit.
constexpr qint64 kDocumentLimit = 20'971'520;
constexpr int kOutputLimit = 12000;
constexpr int kPdfPages = 10;
constexpr int kSheetRows = 100;

enum class DocumentKind { none, pdf, sheet };

// Goes by the ending alone, in upper or lower case, so "Report.PDF" is a pdf whatever it contains.
// The answer also selects the size limit, both for the probe and for the read.
DocumentKind documentKind(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QStringLiteral(".pdf"))) return DocumentKind::pdf;
    if (lower.endsWith(QStringLiteral(".xlsx")) || lower.endsWith(QStringLiteral(".xls")))
        return DocumentKind::sheet;
    return DocumentKind::none;
}

// `placedOut` may be null when only the verdict matters. Otherwise it is filled before the checks,
// so it is set even beside a refusal.
std::optional<QString> fileError(const ReadFileTool& tool, const ToolArguments& arguments,
                                 PlacedFile* placedOut) {
    PlacedFile placed = placeReadTarget(tool, arguments, true);
    if (placedOut) *placedOut = placed;
    // None can also mean that no path was placed, so callers test the path before they use it.
    if (placed.refusal || !placed.path) return placed.refusal;
    const auto entry = contained::probe(*placed.path);
    if (auto refused = notAFileRefusal(*placed.path, entry.kind)) return refused;
    if (documentKind(*placed.path) != DocumentKind::none) {
        if (entry.size > kDocumentLimit) return QStringLiteral("File is larger than 20 MB.");
    } else if (entry.size > kTextFileLimit) {
        return QStringLiteral("File is larger than 1 MB. Use read_file_range.");
    }
    return std::nullopt;
}

// The outcome of the work done off the UI thread; a spreadsheet that cannot be decoded is rethrown
// on the UI thread, where the run loop reports it.
struct Work {
    AgentToolResult result;
    // The message of the exception; while it is set, `result` holds an empty failure that is not
    // returned.
    std::optional<std::string> sheetError;
};

}  // namespace

std::optional<QString> ReadFileTool::refusal(const ToolArguments& arguments) const {
    return fileError(*this, arguments, nullptr);
}

QList<FolderApproval> ReadFileTool::approvalTargets(const ToolArguments& arguments) const {
    PlacedFile placed;
    // fileError is called here instead of refusal because it also hands back the parent folder
    // that the approval is for.
    if (fileError(*this, arguments, &placed) || !placed.path) return {};
    return readOf(placed.parent);
}

// The note is added on top of the limit: a text of 12001 characters loses its last one and gains
// the note, while one of exactly 12000 stays as it is.
QString ReadFileTool::truncated(const QString& text) {
    if (text.size() <= kOutputLimit) return text;
    return text.left(kOutputLimit) + QStringLiteral("\n\n[Note: Truncated to ") +
           QString::number(kOutputLimit) + QStringLiteral(" characters]");
}

// An empty file, a PDF without pages and an exception from the reader all become bracketed notes,
// which execute reports as a successful read.
QString ReadFileTool::pdfText(const PdfTextReader& reader, const QByteArray& bytes) {
    if (bytes.isEmpty()) return QStringLiteral("[PDF file is empty (0 bytes)]");
    try {
        const PdfPages pages = reader.read(bytes, kPdfPages);
        if (pages.pageCount == 0) return QStringLiteral("[PDF has 0 pages]");
        QString out;
        // The reader is told the page limit, and the loop keeps to it too, in case more texts come
        // back than were asked for.
        for (qsizetype i = 0; i < pages.texts.size() && i < kPdfPages; ++i) {
            const QString text = pages.texts[i].trimmed();
            // A blank page is left out but still counted, so the headings keep the document's
            // numbering: with page 2 blank they run 1, 3.
            if (text.isEmpty()) continue;
            // Decided by the document's page count, so a single page stands without a heading.
            if (pages.pageCount > 1)
                out += QStringLiteral("--- Page ") + QString::number(i + 1) + QStringLiteral(" ---\n");
            out += text + QStringLiteral("\n\n");
        }
        out = out.trimmed();
        if (out.isEmpty())
            return QStringLiteral("[PDF contains no selectable text (scanned or image-only document)]");
        // pageCount is the full count, so a document of 25 pages ends with "Displaying first 10 of
        // 25 pages". The note is part of what truncated then measures.
        if (pages.pageCount > kPdfPages)
            out += QStringLiteral("\n\n[Note: Displaying first ") + QString::number(kPdfPages) +
                   QStringLiteral(" of ") + QString::number(pages.pageCount) + QStringLiteral(" pages]");
        return truncated(out);
    } catch (const std::exception& e) {
        return QStringLiteral("[Error reading PDF document: ") + QString::fromUtf8(e.what()) + u']';
    }
}

QString ReadFileTool::cellText(const std::optional<SheetCell>& cell) {
    if (!cell) return QString();
    QString text = std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // The last branch takes whatever type remains, so a type added to SheetCell lands
            // there unless it gets its own branch. A date with time is converted to UTC first,
            // which makes the added Z true.
            if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return text::numberToString(v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, QDateTime>)
                return v.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
            else
                return v.toString(QStringLiteral("HH:mm:ss"));
        },
        *cell);
    // A pipe would open another column and a line feed would end the row, so "a|b" becomes "a/b"
    // and inner line feeds become spaces. Trimming comes first, so that line feeds at the edges
    // vanish instead.
    text = text.trimmed();
    text.replace(u'|', u'/');
    text.replace(u'\n', u' ');
    return text;
}

QString ReadFileTool::sheetsText(const std::vector<Sheet>& sheets) {
    if (sheets.empty()) return QStringLiteral("[Excel workbook contains no sheets]");
    QString out;
    for (const Sheet& sheet : sheets) {
        out += QStringLiteral("### Sheet: ") + sheet.name + u'\n';
        const qsizetype total = qsizetype(sheet.rows.size());
        const qsizetype shown = std::min<qsizetype>(total, kSheetRows);
        // The width is that of the longest row shown; a wider row beyond the first 100 does not
        // count.
        qsizetype width = 0;
        for (qsizetype r = 0; r < shown; ++r)
            width = std::max<qsizetype>(width, qsizetype(sheet.rows[r].size()));
        // Rows without a single cell leave a width of 0, for which no table could be drawn.
        if (total == 0 || width == 0) {
            out += QStringLiteral("(Empty sheet)\n");
        } else {
            for (qsizetype r = 0; r < shown; ++r) {
                QStringList cells;
                const auto& row = sheet.rows[r];
                // Short rows are padded so that each line has the same number of columns: at width
                // 3 a row holding only "a" gives "| a |  |  |".
                for (qsizetype k = 0; k < width; ++k)
                    cells.append(k < qsizetype(row.size()) ? cellText(row[k]) : QString());
                out += QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
                // The first row serves as the header, and Markdown recognises a table only when
                // the bar line follows it directly.
                if (r == 0) {
                    QStringList bars;
                    for (qsizetype k = 0; k < width; ++k) bars.append(QStringLiteral("---"));
                    out += QStringLiteral("| ") + bars.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
                }
            }
        }
        if (total > kSheetRows)
            out += QStringLiteral("\n[Note: Showing first ") + QString::number(kSheetRows) +
                   QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" rows in sheet \"") +
                   sheet.name + QStringLiteral("\"]\n");
        out += u'\n';
    }
    while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
    // The limit covers the workbook as a whole, so a long first sheet can use up the room of later
    // ones.
    return truncated(out);
}

QCoro::Task<AgentToolResult> ReadFileTool::execute(ToolArguments arguments) {
    PlacedFile placed;
    if (auto refused = fileError(*this, arguments, &placed)) co_return AgentToolResult::failure(*refused);
    if (!placed.path || !placed.parent)
        co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    const QString path = *placed.path;
    const QString parent = *placed.parent;
    const QStringList grants = grantFolders();
    const auto kind = documentKind(path);
    // Copies of the shared pointers keep the readers alive for the job, which does not capture
    // `this`.
    auto pdf = _pdf;
    auto sheets = _sheets;
    // A named task: GCC 12 destroys a temporary lambda of a co_await expression twice.
    auto work = onPool(*QThreadPool::globalInstance(), [path, parent, grants, kind, pdf, sheets]() -> Work {
        const QString name = fileNameOf(path);
        // The limit is given to the read as well, because the file may have grown since the probe.
        const auto read = contained::read(
            parent, name, kind == DocumentKind::none ? kTextFileLimit : kDocumentLimit, grants);
        if (read.status == contained::Status::escaped)
            return {AgentToolResult::failure(read.refusal.value_or(QStringLiteral("Cannot use that path."))),
                    {}};
        // Worded as in fileError, so a file that changed after the probe gives a familiar message.
        if (read.status == contained::Status::notRegular)
            return {AgentToolResult::failure(QStringLiteral("Path is not a file: ") + path), {}};
        if (read.status == contained::Status::tooLarge)
            return {AgentToolResult::failure(
                        kind == DocumentKind::none
                            ? QStringLiteral("File is larger than 1 MB. Use read_file_range.")
                            : QStringLiteral("File is larger than 20 MB.")),
                    {}};
        if (read.status != contained::Status::ok)
            return {AgentToolResult::failure(QStringLiteral("Cannot read that file.")), {}};
        QString text;
        if (kind == DocumentKind::pdf) {
            if (!pdf) return {AgentToolResult::failure(QStringLiteral("Cannot read that file.")), {}};
            text = pdfText(*pdf, read.bytes);
        } else if (kind == DocumentKind::sheet) {
            // Zero bytes are answered before the reader is needed, so an empty workbook succeeds
            // even without one; a PDF needs its reader first.
            if (read.bytes.isEmpty()) {
                text = QStringLiteral("[Excel file is empty (0 bytes)]");
            } else {
                if (!sheets) return {AgentToolResult::failure(QStringLiteral("Cannot read that file.")), {}};
                try {
                    text = sheetsText(sheets->read(read.bytes));
                } catch (const std::exception& e) {
                    return {AgentToolResult::failure(QString()), std::string(e.what())};
                }
            }
        } else {
            const auto decoded = decodeStrictUtf8(read.bytes);
            // Bytes that are not strict UTF-8 fail the call; no other encoding is tried.
            if (!decoded) return {AgentToolResult::failure(QStringLiteral("Cannot read that file.")), {}};
            text = *decoded;
        }
        Json data = Json::object();
        data["path"] = json::toStdString(path);
        data["bytes"] = qint64(text.size());
        return {AgentToolResult::ok(text, std::move(data)), {}};
    });
    Work done = co_await work;
    if (done.sheetError) throw DocumentError(*done.sheetError);
    co_return done.result;
}

}  // namespace tovik::rovivod_ai
