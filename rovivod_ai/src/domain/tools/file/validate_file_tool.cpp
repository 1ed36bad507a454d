/*
 * Judges whether a file's bytes fit the format its extension names and turns the verdict into a
 * tool answer. execute() resolves the path argument to a regular file, reads it on a pool thread
 * and hands the bytes to check(), which touches no disk and picks its test by extension alone. A
 * malformed file comes back as a Report inside a successful call, while a refused path or a failed
 * read makes the call itself fail.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <sys/stat.h>

#include <QCoroFuture>
#include <QFile>
#include <QStringDecoder>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// What this tool reads whole; a larger file is answered as unreadable rather than held in memory.
constexpr qint64 kValidateFileReadLimit = 256 * 1'048'576;

using Report = ValidateFileTool::Report;

// Compares leading bytes only, so a file cut off after its signature still passes, and one shorter
// than the signature fails.
Report magic(const QByteArray& bytes, const QByteArray& expected, const QString& format) {
    if (bytes.startsWith(expected)) return {true, format, {}};
    return {false, format, {QStringLiteral("The file is not a ") + format + QStringLiteral(" file.")}};
}

}  // namespace

Report ValidateFileTool::check(const QString& path, const QByteArray& bytes) {
    const QString ext = extensionOf(path);
    if (ext == u"json") {
        const auto text = decodeStrictUtf8(bytes);
        if (text && json::parse(*text)) return {true, QStringLiteral("json"), {}};
        return {false, QStringLiteral("json"), {QStringLiteral("The file is not valid JSON.")}};
    }
    if (ext == u"csv") {
        const auto text = decodeStrictUtf8(bytes);
        if (!text) return {false, QStringLiteral("csv"), {QStringLiteral("The file is not readable text.")}};
        const auto rows = csv::read(*text);
        // Each row is measured against the first: rows of 3, 3 and 2 columns fail at the third.
        // With no rows the body never runs, so front() is not reached on an empty list and the
        // verdict is valid.
        for (const auto& row : rows)
            if (row.size() != rows.front().size())
                return {
                    false, QStringLiteral("csv"), {QStringLiteral("Rows do not share one column count.")}};
        return {true, QStringLiteral("csv"), {}};
    }
    if (ext == u"pdf") {
        QStringDecoder lenient(QStringConverter::Utf8);
        // A file shorter than four bytes yields a shorter text here and simply fails the
        // comparison.
        if (QString(lenient.decode(bytes.left(4))) == u"%PDF") return {true, QStringLiteral("pdf"), {}};
        return {false, QStringLiteral("pdf"), {QStringLiteral("The file does not start with %PDF.")}};
    }
    if (ext == u"png") return magic(bytes, QByteArray("\x89PNG", 4), QStringLiteral("png"));
    if (ext == u"jpg" || ext == u"jpeg")
        return magic(bytes, QByteArray("\xFF\xD8\xFF", 3), QStringLiteral("jpeg"));
    if (ext == u"gif") return magic(bytes, QByteArray("GIF8", 4), QStringLiteral("gif"));
    if (ext == u"webp") {
        // Bytes 4 to 7 hold the RIFF chunk size and are skipped. The tag at offset 8 ends at byte
        // 12, hence the length test.
        if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
            return {true, QStringLiteral("webp"), {}};
        return {false, QStringLiteral("webp"), {QStringLiteral("The file is not a webp file.")}};
    }
    if (ext == u"xlsx") {
        const auto names = archive_codec::zipEntryNames(bytes);
        if (!names)
            return {false, QStringLiteral("xlsx"), {QStringLiteral("The file is not a zip archive.")}};
        // Only the entry's name is looked up; neither its content nor the sheets are read.
        if (!names->contains(QStringLiteral("[Content_Types].xml")))
            return {false,
                    QStringLiteral("xlsx"),
                    {QStringLiteral("The workbook is missing [Content_Types].xml.")}};
        return {true, QStringLiteral("xlsx"), {}};
    }
    if (ext == u"txt" || ext == u"md" || ext == u"markdown") {
        // The format is the extension itself, so "md" and "markdown" are reported apart, unlike
        // "jpg", which is reported as "jpeg".
        if (decodeStrictUtf8(bytes)) return {true, ext, {}};
        return {false, ext, {QStringLiteral("The file is not readable text.")}};
    }
    // An extension without a test gives valid false too; the format "unknown" tells it from a file
    // that failed one.
    return {false, QStringLiteral("unknown"), {QStringLiteral("Format was not checked.")}};
}

QCoro::Task<AgentToolResult> ValidateFileTool::execute(ToolArguments arguments) {
    const PlacedRegularFile t = placeRegularFile(*this, arguments);
    if (t.refusal) co_return AgentToolResult::failure(*t.refusal);
    if (!t.path) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    const QString path = *t.path;
    const QStringList grants = grantFolders();
    // The lambda holds its own copies of the path and the grants, so the worker thread does not
    // reach back into the tool or the arguments.
    auto work = onPool(*QThreadPool::globalInstance(), [path, grants]() -> std::optional<Report> {
        int error = 0;
        const auto bytes = readHeldFile(path, grants, kValidateFileReadLimit, &error);
        if (!bytes) return std::nullopt;
        return check(path, *bytes);
    });
    const auto report = co_await work;
    if (!report) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    Json problems = Json::array();
    for (const QString& p : report->problems) problems.push_back(json::toStdString(p));
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["valid"] = report->valid;
    data["format"] = json::toStdString(report->format);
    data["problems"] = std::move(problems);
    // The summary reads like "png valid. No problems." or "json invalid. The file is not valid
    // JSON."
    co_return AgentToolResult::ok(
        report->format + u' ' + (report->valid ? QStringLiteral("valid") : QStringLiteral("invalid")) +
            QStringLiteral(". ") +
            (report->problems.isEmpty() ? QStringLiteral("No problems.") : report->problems.join(u' ')),
        std::move(data));
}

}  // namespace tovik::rovivod_ai
