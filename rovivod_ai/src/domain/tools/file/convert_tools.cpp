/*
 * Turns files into other files: csv to xlsx and back, several text files joined into one, and one
 * text file cut into numbered parts. Each tool has a plan function that checks the arguments and
 * the disk and yields either a refusal or resolved paths, and refusal, approvalTargets and execute
 * each run it afresh, so they answer by the same rules. execute then reads and writes in a task on
 * the global thread pool, working on values copied into the task, and turns the outcome into a
 * result with JSON data. File contents pass through the contained helpers, with the grant folders
 * fetched just before the task starts.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"
#include "rovivod_ai/src/domain/tools/file/line_diff.h"

#include <sys/stat.h>

#include <QCoroFuture>
#include <QFile>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// Handed to contained::read for each file separately: 64 * 1'048'576 is 67'108'864 bytes per file,
// not per call, so a merge of 20 sources may hold many times that.
constexpr qint64 kReadLimit = 64 * 1'048'576;  // whole-file reads of these tools
// Compared case-sensitively with the result of extensionOf, so entries are lower case and have no
// dot. Merge and split share the list, and both work on decoded text.
const QStringList kTextFormats = {"txt", "md", "markdown", "csv"};

// A folder's refusals and where it really leads.
std::optional<QString> convertFolderRefusal(const DesktopFolderTool& tool,
                                            const std::optional<QString>& folder, bool write) {
    // Callers pass the optional from parentOf straight in, so a path without a parent reaches the
    // tool's own check as an empty optional.
    return write ? tool.writeFolderRefusal(folder) : tool.readFolderRefusal(folder, false);
}

// The path must have a parent folder, since the result of parentOf is dereferenced unchecked.
// Every status other than ok becomes nullopt, so callers can't tell the causes apart and answer
// with one general message.
std::optional<QByteArray> readBytes(const QString& path, const QStringList& grants) {
    const auto read =
        contained::read(*DesktopFolderTool::parentOf(path), FolderPath::label(path), kReadLimit, grants);
    if (read.status != contained::Status::ok) return std::nullopt;
    return read.bytes;
}

// Decoding is strict, so a file that can't be read and one that fails to decode look the same to
// the caller, and either one fails the whole operation.
std::optional<QString> convertReadText(const QString& path, const QStringList& grants) {
    const auto bytes = readBytes(path, grants);
    if (!bytes) return std::nullopt;
    return decodeStrictUtf8(*bytes);
}

// Splits the path into folder and name as readBytes does, with the same need for a parent folder.
// Callers learn only whether the write went through.
bool writeBytes(const QString& path, const QByteArray& bytes, const QStringList& grants) {
    return contained::replace(*DesktopFolderTool::parentOf(path), FolderPath::label(path), bytes, grants,
                              true)
               .status == contained::Status::ok;
}

// A missing cell becomes an empty field rather than being dropped, which keeps the cells after it
// in their columns.
QString cellText(const std::optional<SheetCell>& cell) {
    if (!cell) return {};
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // T is the one type held by the variant, so a single branch remains for each
            // instantiation. A type added to SheetCell needs its own branch here, or the lambda
            // would end without returning a value.
            if constexpr (std::is_same_v<T, QString>) return v;
            if constexpr (std::is_same_v<T, qint64>) return QString::number(v);
            // 17 significant digits are enough to read the same double back. The price is visible
            // in some values: 2.5 stays 2.5, but 0.1 becomes 0.10000000000000001.
            if constexpr (std::is_same_v<T, double>) return QString::number(v, 'g', 17);
            if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            if constexpr (std::is_same_v<T, QDateTime>) return v.toString(Qt::ISODateWithMs);
            // Milliseconds are written even when zero, so five past eight gives 08:05:00.000.
            if constexpr (std::is_same_v<T, QTime>) return v.toString(Qt::ISODateWithMs);
        },
        *cell);
}

}  // namespace

namespace csv {

// A single pass with one flag: while quoted is set, commas and line ends are data, otherwise they
// end a field or a row. The line a,"b,c" gives one row with the two fields a and b,c. An empty
// line gives a row holding one empty field.
QList<QStringList> read(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes inside a quoted field stand for one. The second must be skipped, or
                // the next pass would take it as the closing quote: "a""b" reads as a"b.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\n') {
            row.append(field);
            field.clear();
            rows.append(row);
            // Outside quotes a carriage return is dropped, so CRLF ends a row just as LF does.
            // Inside quotes it is kept as part of the field.
            row.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // Picks up a last row that has no line end. After a final newline both are empty and no extra
    // row appears, while a text ending in a comma still has a row pending, so "a," gives the two
    // fields a and empty.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

// Rows are joined, not terminated, so the text has no final newline and an empty list gives an
// empty text.
QString write(const QList<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& f : row) {
            // Only fields that csv::read would otherwise split or alter are quoted, with inner
            // quotes doubled: a"b is written as "a""b". The replacement works on a copy because it
            // changes the string in place.
            if (f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r'))
                fields.append(u'"' + QString(f).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"');
            else
                fields.append(f);
        }
        lines.append(fields.join(u','));
    }
    return lines.join(u'\n');
}

}  // namespace csv

// --- convert_file ---------------------------------------------------------------------------------

namespace {

// When refusal is set the other members are not to be relied on. A failed placePath supplies its
// own optional as the refusal, so the callers also test both paths before using them.
struct Conversion {
    std::optional<QString> refusal;
    std::optional<QString> source;
    std::optional<QString> destination;
    QString format;
};

Conversion planConversion(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    const auto rawSource = DesktopFolderTool::sourceArgument(arguments);
    const auto rawDestination = DesktopFolderTool::destinationArgument(arguments);
    auto format = DesktopFolderTool::firstString(arguments, {"targetFormat"});
    if (!rawSource || !rawDestination || !format)
        return {QStringLiteral(
                    "Missing required \"sourcePath\", \"destinationPath\", and \"targetFormat\" arguments."),
                {},
                {},
                {}};
    // Case and one leading dot are ignored, so ".CSV" is taken as csv. The cleaned form is what
    // execute compares and reports.
    QString f = format->toLower();
    if (f.startsWith(u'.')) f = f.mid(1);
    const auto [sr, source] = tool.placePath(rawSource);
    if (!source) return {sr, {}, {}, f};
    const auto [dr, destination] = tool.placePath(rawDestination);
    if (!destination) return {dr, source, {}, f};
    // The folder checks come before any look at the source itself, so a path in a folder that may
    // not be read gets the folder's refusal and not an answer about what exists there.
    if (auto r = convertFolderRefusal(tool, DesktopFolderTool::parentOf(source), false))
        return {r, {}, {}, f};
    if (auto r = convertFolderRefusal(tool, DesktopFolderTool::parentOf(destination), true))
        return {r, {}, {}, f};
    if (entryKindOf(*source) != EntryKind::file)
        return {QStringLiteral("Path is not a file: ") + *source, {}, {}, f};
    if (f != u"csv" && f != u"xlsx")
        return {QStringLiteral("Unsupported conversion to ") + f + u'.', {}, {}, f};
    const QString from = extensionOf(*source);
    // The target has passed on its own by now; this judges the pair. Converting csv to csv is
    // refused here, as is any source that is neither csv nor xlsx.
    if (!((from == u"csv" && f == u"xlsx") || (from == u"xlsx" && f == u"csv")))
        return {QStringLiteral("Unsupported conversion from ") + from + QStringLiteral(" to ") + f + u'.',
                {},
                {},
                f};
    return {std::nullopt, source, destination, f};
}

}  // namespace

ConvertFileTool::ConvertFileTool(GrantFolderProvider grants, std::shared_ptr<const SpreadsheetReader> reader,
                                 std::shared_ptr<const SpreadsheetWriter> writer)
    : DesktopFolderTool(std::move(grants)), _reader(std::move(reader)), _writer(std::move(writer)) {}

std::optional<QString> ConvertFileTool::refusal(const ToolArguments& arguments) const {
    return planConversion(*this, arguments).refusal;
}

// A call that would be refused asks for no folder access. Otherwise the folders are the same two
// that planConversion checks, the source's for reading and the destination's for writing.
QList<FolderApproval> ConvertFileTool::approvalTargets(const ToolArguments& arguments) const {
    const Conversion c = planConversion(*this, arguments);
    if (c.refusal || !c.source || !c.destination) return {};
    return dedupe(readOf(parentOf(c.source)) + writeOf(parentOf(c.destination)));
}

// An existing destination is no refusal for a conversion; it is asked about here instead. Anything
// found at the path counts, not just a file. Only the destination is resolved, so the answer
// doesn't depend on the source or the format.
bool ConvertFileTool::confirmThisCall(const ToolArguments& arguments) const {
    const auto destination = placePath(destinationArgument(arguments)).second;
    return destination && entryKindOf(*destination) != EntryKind::none;
}

// Falls back to general wording when the destination can't be resolved, since this may not assume
// that a plan succeeded.
QString ConvertFileTool::confirmTitle(const ToolArguments& arguments) const {
    const auto destination = placePath(destinationArgument(arguments)).second;
    return QStringLiteral("Replace ") +
           (destination ? displayName(*destination) : QStringLiteral("that file"));
}

QString ConvertFileTool::confirmDetail(const ToolArguments& arguments) const {
    const auto destination = placePath(destinationArgument(arguments)).second;
    if (!destination) return QStringLiteral("The existing file will be replaced.");
    return displayName(*destination) + QStringLiteral(" already exists and will be replaced.");
}

QCoro::Task<AgentToolResult> ConvertFileTool::execute(ToolArguments arguments) {
    // Planned again rather than remembered, because the disk may have changed since refusal or
    // approvalTargets was asked.
    const Conversion c = planConversion(*this, arguments);
    if (c.refusal) co_return AgentToolResult::failure(*c.refusal);
    if (!c.source || !c.destination)
        co_return AgentToolResult::failure(QStringLiteral("Cannot convert that file."));
    const QString source = *c.source, destination = *c.destination, format = c.format;
    const QStringList grants = grantFolders();
    // Local copies of the shared pointers let the task own the reader and writer. Naming the
    // members inside the lambda would capture this instead.
    auto reader = _reader;
    auto writer = _writer;
    auto work = onPool(*QThreadPool::globalInstance(), [=]() -> bool {
        // The plan lets through only csv to xlsx and xlsx to csv, so the target format alone
        // decides the direction.
        if (format == u"xlsx") {
            const auto text = convertReadText(source, grants);
            if (!text || !writer) return false;
            const auto book = writer->write(QStringLiteral("Sheet1"), csv::read(*text));
            return book && writeBytes(destination, *book, grants);
        }
        const auto bytes = readBytes(source, grants);
        if (!bytes || !reader) return false;
        std::vector<Sheet> sheets;
        // A document the reader rejects ends in the same false as a failed read, and so in the
        // same message.
        try {
            sheets = reader->read(*bytes);
        } catch (const DocumentError&) {
            return false;
        }
        // front() below needs at least one sheet. Only the first sheet is written to the csv file.
        if (sheets.empty()) return false;
        QList<QStringList> rows;
        for (const auto& row : sheets.front().rows) {
            QStringList fields;
            for (const auto& cell : row) fields.append(cellText(cell));
            rows.append(fields);
        }
        return writeBytes(destination, csv::write(rows).toUtf8(), grants);
    });
    if (!co_await work) co_return AgentToolResult::failure(QStringLiteral("Cannot convert that file."));
    Json data = Json::object();
    data["sourcePath"] = json::toStdString(source);
    data["destinationPath"] = json::toStdString(destination);
    data["targetFormat"] = json::toStdString(format);
    co_return AgentToolResult::ok(
        QStringLiteral("Converted ") + source + QStringLiteral(" to ") + destination, std::move(data));
}

// --- merge_files ----------------------------------------------------------------------------------

namespace {

struct Merge {
    std::optional<QString> refusal;
    QStringList sources;
    QString destination;
};

// All or nothing: the first source that fails a check refuses the whole merge. Sources keep the
// order of the argument, and a file listed twice is merged twice.
Merge planMerge(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    const QString missing = QStringLiteral(
        "Missing required \"sourcePaths\" (1\u201320 files) and \"destinationPath\" arguments.");
    const Json* list = DesktopFolderTool::pathListArgument(arguments);
    QStringList raw;
    // The null test has to come first, as the later tests dereference the pointer. One source is
    // enough, and 20 is the most.
    bool valid = list && list->is_array() && !list->empty() && list->size() <= 20;
    if (valid) {
        for (const Json& v : *list) {
            const auto s = DesktopFolderTool::optionalString(v);
            if (!s) {
                valid = false;
                break;
            }
            raw.append(*s);
        }
    }
    const auto rawDestination = DesktopFolderTool::destinationArgument(arguments);
    if (!valid || !rawDestination) return {missing, {}, {}};
    const auto [dr, destination] = tool.placePath(rawDestination);
    if (!destination) return {dr, {}, {}};
    if (auto r = convertFolderRefusal(tool, DesktopFolderTool::parentOf(destination), true))
        return {r, {}, {}};
    // Unlike a conversion, a merge never plans over something that exists. As each source must be
    // an existing file, this also keeps the destination from being one of the sources.
    if (entryKindOf(*destination) != EntryKind::none)
        return {QStringLiteral("Destination already exists: ") + *destination, {}, {}};
    QStringList sources;
    QString first;
    for (const QString& r : raw) {
        const auto [sr, source] = tool.placePath(r);
        if (!source) return {sr, {}, {}};
        if (auto fr = convertFolderRefusal(tool, DesktopFolderTool::parentOf(source), false))
            return {fr, {}, {}};
        if (entryKindOf(*source) != EntryKind::file)
            return {QStringLiteral("Path is not a file: ") + *source, {}, {}};
        const QString ext = extensionOf(*source);
        if (!kTextFormats.contains(ext)) return {QStringLiteral("Unsupported file type: ") + *source, {}, {}};
        // The list is empty only on the first pass, so the first source sets the extension for the
        // rest. The comparison is exact: md and markdown don't mix, although both are supported.
        if (sources.isEmpty()) first = ext;
        if (ext != first) return {QStringLiteral("Source files must share one extension."), {}, {}};
        sources.append(*source);
    }
    return {std::nullopt, sources, *destination};
}

}  // namespace

std::optional<QString> MergeFilesTool::refusal(const ToolArguments& arguments) const {
    return planMerge(*this, arguments).refusal;
}

QList<FolderApproval> MergeFilesTool::approvalTargets(const ToolArguments& arguments) const {
    const Merge m = planMerge(*this, arguments);
    if (m.refusal || m.destination.isEmpty()) return {};
    QList<FolderApproval> targets;
    for (const QString& s : m.sources) targets += readOf(parentOf(s));
    targets += writeOf(parentOf(m.destination));
    return dedupe(targets);
}

QCoro::Task<AgentToolResult> MergeFilesTool::execute(ToolArguments arguments) {
    const Merge m = planMerge(*this, arguments);
    if (m.refusal) co_return AgentToolResult::failure(*m.refusal);
    if (m.destination.isEmpty())
        co_return AgentToolResult::failure(QStringLiteral("Cannot merge those files."));
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [m, grants] {
        QStringList texts;
        // Every source is read and decoded before anything is written, so one unreadable file
        // leaves no partial destination.
        for (const QString& s : m.sources) {
            const auto text = convertReadText(s, grants);
            if (!text) return false;
            texts.append(*text);
        }
        // The destination was free when planned; a file that appeared since is left alone.
        if (entryKindOf(m.destination) != EntryKind::none) return false;
        // The separator puts a blank line between texts: a and b become a, an empty line, b. A
        // text that already ends in a newline gets one empty line more.
        return writeBytes(m.destination, texts.join(QStringLiteral("\n\n")).toUtf8(), grants);
    });
    if (!co_await work) co_return AgentToolResult::failure(QStringLiteral("Cannot merge those files."));
    Json sources = Json::array();
    for (const QString& s : m.sources) sources.push_back(json::toStdString(s));
    Json data = Json::object();
    data["destinationPath"] = json::toStdString(m.destination);
    data["sources"] = std::move(sources);
    co_return AgentToolResult::ok(QStringLiteral("Merged ") + QString::number(m.sources.size()) +
                                      QStringLiteral(" files into ") + m.destination,
                                  std::move(data));
}

// --- split_file -----------------------------------------------------------------------------------

namespace {

// destination is the folder the parts go into; writeFolder is the folder that access is checked
// and approved for, which may be its parent.
struct Split {
    std::optional<QString> refusal;
    QString path;
    QString destination;
    std::optional<QString> writeFolder;
};

Split planSplit(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    const auto raw = DesktopFolderTool::pathArgument(arguments);
    const auto rawDestination = DesktopFolderTool::destinationArgument(arguments);
    if (!raw || !rawDestination)
        return {
            QStringLiteral("Missing required \"path\" and \"destinationDirectory\" arguments."), {}, {}, {}};
    const auto [sr, source] = tool.placePath(raw);
    if (!source) return {sr, {}, {}, {}};
    const auto [dr, destination] = tool.placePath(rawDestination);
    if (!destination) return {dr, {}, {}, {}};
    if (auto r = convertFolderRefusal(tool, DesktopFolderTool::parentOf(source), false))
        return {r, {}, {}, {}};
    if (entryKindOf(*source) != EntryKind::file)
        return {QStringLiteral("Path is not a file: ") + *source, {}, {}, {}};
    if (!kTextFormats.contains(extensionOf(*source)))
        return {QStringLiteral("Unsupported file type: ") + *source, {}, {}, {}};
    // A destination that is a folder is checked itself. Otherwise, for instance when it doesn't
    // exist yet, its parent stands in for the check.
    const auto write = entryKindOf(*destination) == EntryKind::folder
                           ? destination
                           : DesktopFolderTool::parentOf(destination);
    if (auto r = convertFolderRefusal(tool, write, true)) return {r, {}, {}, {}};
    return {std::nullopt, *source, *destination, write};
}

}  // namespace

std::optional<QString> SplitFileTool::refusal(const ToolArguments& arguments) const {
    return planSplit(*this, arguments).refusal;
}

QList<FolderApproval> SplitFileTool::approvalTargets(const ToolArguments& arguments) const {
    const Split s = planSplit(*this, arguments);
    if (s.refusal || s.path.isEmpty()) return {};
    return dedupe(readOf(parentOf(s.path)) + writeOf(s.writeFolder));
}

QCoro::Task<AgentToolResult> SplitFileTool::execute(ToolArguments arguments) {
    const Split s = planSplit(*this, arguments);
    if (s.refusal) co_return AgentToolResult::failure(*s.refusal);
    if (s.path.isEmpty()) co_return AgentToolResult::failure(QStringLiteral("Cannot split that file."));
    const QStringList grants = grantFolders();
    // The first value is the error message, empty on success; the second holds the paths written.
    auto work = onPool(*QThreadPool::globalInstance(), [s, grants]() -> std::pair<QString, QStringList> {
        const QString cannot = QStringLiteral("Cannot split that file.");
        const auto text = convertReadText(s.path, grants);
        if (!text) return {cannot, {}};
        const QStringList lines = line_diff::lines(*text);
        const QString ext = extensionOf(s.path);
        QStringList parts;
        // An empty file still gives one part, itself empty, so a successful split has something to
        // report.
        if (lines.isEmpty()) {
            parts.append(QString());
        } else if (ext == u"csv") {
            // Each csv part starts with the header line and holds up to 100 more. With 251 lines,
            // i runs through 1, 101 and 201, giving parts of 100, 100 and 50 lines below the
            // header. A file with only a header never enters the loop, hence the separate case.
            const QString header = lines.front();
            if (lines.size() == 1) parts.append(header);
            for (qsizetype i = 1; i < lines.size(); i += 100)
                parts.append((QStringList{header} + lines.mid(i, 100)).join(u'\n'));
        } else {
            // mid stops at the end of the list, so 250 lines give parts of 100, 100 and 50.
            for (qsizetype i = 0; i < lines.size(); i += 100) parts.append(lines.mid(i, 100).join(u'\n'));
        }
        const QString name = FolderPath::label(s.path);
        const qsizetype dot = name.lastIndexOf(u'.');
        // A dot in first place doesn't start an extension here, so the stem is never empty for a
        // name like .txt. Only the last dot counts: a.b.txt has the stem a.b.
        const QString stem = dot >= 1 ? name.left(dot) : name;
        QStringList paths;
        QStringList kept;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // Numbers start at 1 and are padded to three digits, so notes.txt gives notes_001.txt.
            // The width is a minimum: part 1000 simply has four digits.
            const QString file = stem + u'_' + QStringLiteral("%1").arg(i + 1, 3, 10, QChar(u'0')) +
                                 (ext.isEmpty() ? QString() : u'.' + ext);
            const auto path = FolderPath::normalize(FolderPath::join(s.destination, file));
            if (!path) continue;
            // All names are tested before the first write below, so a clash found here leaves no
            // parts behind.
            if (entryKindOf(*path) != EntryKind::none)
                return {QStringLiteral("Destination already exists: ") + *path, {}};
            // paths and kept grow together, which lets the write loop pair them by index; parts
            // itself may not line up with paths.
            paths.append(*path);
            kept.append(parts[i]);
        }
        for (qsizetype i = 0; i < paths.size(); ++i)
            if (!writeBytes(paths[i], kept[i].toUtf8(), grants)) return {cannot, {}};
        return {QString(), paths};
    });
    const auto [error, paths] = co_await work;
    if (!error.isEmpty()) co_return AgentToolResult::failure(error);
    Json files = Json::array();
    for (const QString& p : paths) files.push_back(json::toStdString(p));
    Json data = Json::object();
    data["path"] = json::toStdString(s.path);
    data["files"] = std::move(files);
    co_return AgentToolResult::ok(QStringLiteral("Split ") + s.path + QStringLiteral(" into ") +
                                      QString::number(paths.size()) + QStringLiteral(" files"),
                                  std::move(data));
}

}  // namespace tovik::rovivod_ai
