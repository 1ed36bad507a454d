/*
 * Reads part of a file for the agent: a window of lines, the first characters, or a judgement of
 * the text encoding from the first bytes. Each tool places its path argument, probes the entry and
 * words a refusal when either will not do; approval then concerns the parent folder. execute
 * repeats these checks, takes copies of the path and the grants, reads on a pool thread and builds
 * the answer after the co_await. The status of the read is examined as well, because the probe
 * only tells what was there a moment earlier.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/pool_task.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/text_reading_tools.h"

#include <cmath>

#include <QCoroFuture>
#include <QStringDecoder>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// A longer file is judged by these bytes alone, so anything after them has no effect on the
// answer.
constexpr qint64 kEncodingPrefix = 4096;

// `key` wins over `alias`, and an explicit null counts as absent: {"start": null, "offset": 5}
// yields the 5. The pointer leads into `arguments`, so it must not outlive them.
const Json* firstPresent(const ToolArguments& arguments, const char* key, const char* alias) {
    if (!arguments.is_object()) return nullptr;
    for (const char* k : {key, alias}) {
        const auto it = arguments.find(k);
        if (it != arguments.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// The refusal of the prefix readers: path, placement, the parent folder (need not exist), a regular
// file.
std::optional<QString> prefixRefusal(const DesktopFolderTool& tool, const ToolArguments& arguments,
                                     PlacedFile* out) {
    PlacedFile placed = placeReadTarget(tool, arguments, false);
    // Copied out before the checks, so a caller has the placement even when a refusal comes back.
    if (out) *out = placed;
    // With neither a refusal nor a path this returns none, which is why the callers test
    // placed.path for themselves.
    if (placed.refusal || !placed.path) return placed.refusal;
    // Only a regular entry passes; a missing file or a link gets the same text as a folder.
    if (contained::probe(*placed.path).kind != contained::EntryKind::regular)
        return QStringLiteral("Path is not a file: ") + *placed.path;
    return std::nullopt;
}

std::optional<qint64> maxCharactersOf(const ToolArguments& arguments) {
    if (!arguments.is_object()) return std::nullopt;
    const auto it = arguments.find("maxCharacters");
    if (it == arguments.end()) return std::nullopt;
    std::optional<qint64> value;
    if (it->is_number_integer()) {
        value = it->get<qint64>();
    } else if (it->is_number_unsigned()) {
        value = it->get<quint64>() > 4000 ? 4001 : qint64(it->get<quint64>());
    } else if (it->is_number_float()) {
        const double d = it->get<double>();
        // The bound is tested before the cast, since converting a double that does not fit into
        // qint64 is undefined.
        if (std::isfinite(d) && std::fabs(d) < 1e9) value = qint64(std::trunc(d));
    } else if (it->is_string()) {
        bool ok = false;
        const qint64 parsed = json::toQString(it->get_ref<const std::string&>()).trimmed().toLongLong(&ok);
        if (ok) value = parsed;
    }
    if (!value || *value < 1 || *value > 4000) return std::nullopt;
    return value;
}

struct Prefix {
    contained::ReadResult read;
};

// Why a read of `path` inside its folder gave no bytes; none when it did.
std::optional<QString> readFailure(const contained::ReadResult& read, const QString& path) {
    switch (read.status) {
        case contained::Status::ok:
            return std::nullopt;
        case contained::Status::escaped:
            // An escape can bring its own reason; the general text stands in when it has none.
            return read.refusal.value_or(QStringLiteral("Cannot use that path."));
        case contained::Status::notRegular:
            return QStringLiteral("Path is not a file: ") + path;
        default:
            return QStringLiteral("Cannot read that file.");
    }
}

}  // namespace

// Zero, negative numbers, unreadable text and other types give the fallback, so a bad start or
// count does not fail the call. Text is trimmed first: " 12 " gives 12, but "12.5" is no whole
// number and gives the fallback.
qint64 ReadFileRangeTool::positive(const Json* value, qint64 fallback) {
    if (!value) return fallback;
    if (value->is_number_integer()) {
        const qint64 v = value->get<qint64>();
        return v > 0 ? v : fallback;
    }
    if (value->is_number_unsigned()) {
        const quint64 v = value->get<quint64>();
        return v > 0 ? qint64(std::min<quint64>(v, quint64(std::numeric_limits<qint64>::max()))) : fallback;
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (!std::isfinite(d) || d <= 0) return fallback;
        // The largest qint64 is about 9.22e18 and a cast beyond it is undefined, so doubles from
        // 9.2e18 up are pinned to the maximum.
        if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
        // A value between 0 and 1 truncates to 0, so 0.5 is raised to 1 to keep the result
        // positive.
        return std::max<qint64>(1, qint64(std::trunc(d)));
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 v = json::toQString(value->get_ref<const std::string&>()).trimmed().toLongLong(&ok);
        return ok && v > 0 ? v : fallback;
    }
    return fallback;
}

std::optional<QString> ReadFileRangeTool::refusal(const ToolArguments& arguments) const {
    PlacedFile placed = placeReadTarget(*this, arguments, true);
    if (placed.refusal || !placed.path) return placed.refusal;
    const auto entry = contained::probe(*placed.path);
    if (auto refused = notAFileRefusal(*placed.path, entry.kind)) return refused;
    // The limit concerns the whole file, however few lines are asked for, because execute loads
    // all of it before splitting.
    if (entry.size > kTextFileLimit) return QStringLiteral("File is larger than 1 MB.");
    return std::nullopt;
}

QList<FolderApproval> ReadFileRangeTool::approvalTargets(const ToolArguments& arguments) const {
    // A call that would be refused asks for no folder, so no approval is sought for a read that
    // cannot happen.
    if (refusal(arguments)) return {};
    return readOf(placeReadTarget(*this, arguments, true).parent);
}

QCoro::Task<AgentToolResult> ReadFileRangeTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    // Placed a second time because refusal hands back only its text, not the path it found.
    const PlacedFile placed = placeReadTarget(*this, arguments, true);
    if (!placed.path) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    const QString path = *placed.path;
    const QStringList grants = grantFolders();
    // A named task: GCC 12 destroys a temporary lambda of a co_await expression twice.
    auto work = onPool(*QThreadPool::globalInstance(), [this, path, grants]() -> std::optional<QString> {
        // A failed read and text that is not strict UTF-8 both end as none, so the agent gets one
        // message for either.
        const auto read = contained::read(*parentOf(path), fileNameOf(path), kTextFileLimit, grants);
        if (read.status != contained::Status::ok) return std::nullopt;
        return decodeStrictUtf8(read.bytes);
    });
    const std::optional<QString> text = co_await work;
    if (!text) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    const qint64 start = positive(firstPresent(arguments, "start", "offset"), 1);
    const qint64 count = std::min<qint64>(positive(firstPresent(arguments, "count", "limit"), 200), 400);
    // Empty parts are kept: "a\nb\n" gives three lines, the last one empty, and an empty text
    // gives one.
    const QStringList lines = text->split(u'\n');
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["start"] = start;
    // start is at least 1, so start - 1 is a valid index from 0. A start past the end is a success
    // with zero lines, which lets the agent see that it has read everything.
    if (start - 1 >= lines.size()) {
        data["lines"] = 0;
        co_return AgentToolResult::ok(QStringLiteral("No lines at start ") + QString::number(start) + u'.',
                                      std::move(data));
    }
    // mid stops at the end of the list, so the reported number of lines can be lower than the
    // count asked for.
    const QStringList window = lines.mid(qsizetype(start - 1), qsizetype(count));
    data["lines"] = qint64(window.size());
    co_return AgentToolResult::ok(window.join(u'\n'), std::move(data));
}

std::optional<QString> ReadFilePreviewTool::refusal(const ToolArguments& arguments) const {
    if (!pathArgument(arguments)) return QStringLiteral("Missing required \"path\" argument.");
    // maxCharacters has no default, and it is checked before the entry on disk is probed.
    if (!maxCharactersOf(arguments))
        return QStringLiteral("Missing or invalid \"maxCharacters\". Use an integer from 1 to 4000.");
    return prefixRefusal(*this, arguments, nullptr);
}

QList<FolderApproval> ReadFilePreviewTool::approvalTargets(const ToolArguments& arguments) const {
    PlacedFile placed;
    // refusal covers maxCharacters but keeps the placement to itself, so prefixRefusal runs again
    // to fill `placed`.
    if (refusal(arguments) || prefixRefusal(*this, arguments, &placed) || !placed.path) return {};
    return readOf(placed.parent);
}

QCoro::Task<AgentToolResult> ReadFilePreviewTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    PlacedFile placed;
    // Called only to fill `placed`; its verdict is dropped because refusal has just made the same
    // check.
    prefixRefusal(*this, arguments, &placed);
    if (!placed.path) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    // Dereferenced without a test, as refusal turns away a call for which this is none.
    const qint64 m = *maxCharactersOf(arguments);
    const QString path = *placed.path;
    const QStringList grants = grantFolders();
    // A named task: GCC 12 destroys a temporary lambda of a co_await expression twice.
    auto work = onPool(*QThreadPool::globalInstance(), [path, grants, m] {
        // A character takes at most 4 bytes in UTF-8, so m characters need no more than 4 * m
        // bytes: m = 100 reads up to 400.
        return contained::read(*parentOf(path), fileNameOf(path), 4 * m, grants, true);
    });
    const auto read = co_await work;
    if (auto failed = readFailure(read, path)) co_return AgentToolResult::failure(*failed);
    QByteArrayView bytes(read.bytes);
    // With ConvertInitialBom the decoder would keep the mark as a first character, which would
    // then use up one of the m.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    // Stateless means no further input follows, so a sequence cut off at the end of the prefix is
    // not held back for a later call. Invalid bytes do not fail the preview, unlike the strict
    // decoding used for line windows.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // The text is cut when bytes were left unread or when more than m characters were decoded.
    // With m = 100, a 300-byte ASCII file is read whole and cut by the second test. read.bytes is
    // measured rather than `bytes`, which may lack the mark.
    bool cut = read.bytes.size() < read.size;
    if (text.size() > m) {
        text = text.left(qsizetype(m));
        cut = true;
    }
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["preview"] = json::toStdString(text);
    data["truncated"] = cut;
    co_return AgentToolResult::ok(text, std::move(data));
}

// Firm evidence comes before guesses: byte order marks, then strict UTF-8, then the position of
// zero bytes, then the share of control characters. windows-1252 is what remains when none of
// these decides, so it is a default and not a finding.
QString ReadFileEncodingTool::detect(const QByteArray& p) {
    const auto byte = [&](qsizetype i) { return quint8(p[i]); };
    const qsizetype n = p.size();
    if (n == 0) return QStringLiteral("utf-8");
    // The four-byte marks are tested first because FF FE 00 00 also begins with the UTF-16 mark FF
    // FE and would otherwise be named utf-16le.
    if (n >= 4 && byte(0) == 0x00 && byte(1) == 0x00 && byte(2) == 0xFE && byte(3) == 0xFF)
        return QStringLiteral("utf-32be");
    if (n >= 4 && byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0x00 && byte(3) == 0x00)
        return QStringLiteral("utf-32le");
    if (n >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return QStringLiteral("utf-8");
    if (n >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) return QStringLiteral("utf-16le");
    if (n >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) return QStringLiteral("utf-16be");
    if (decodeStrictUtf8(p)) return QStringLiteral("utf-8");
    if (n >= 4) {
        // In UTF-16, Latin letters have a zero high byte, at odd offsets in little endian and at
        // even ones in big endian. At least a fifth of those offsets must be zero: of 4096 bytes
        // half is 2048, so 410 zeros pass (2050) and 409 do not (2045).
        qsizetype zeroOdd = 0, zeroEven = 0;
        for (qsizetype i = 0; i < n; ++i)
            if (byte(i) == 0) ++(i % 2 ? zeroOdd : zeroEven);
        const qsizetype half = n / 2;
        if (zeroOdd * 5 >= half && zeroOdd > zeroEven) return QStringLiteral("utf-16le");
        if (zeroEven * 5 >= half && zeroEven > zeroOdd) return QStringLiteral("utf-16be");
    }
    qsizetype control = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 b = byte(i);
        // A zero byte that fitted neither UTF-16 pattern settles the matter at once.
        if (b == 0) return QStringLiteral("binary");
        if (b < 32 && b != 9 && b != 10 && b != 13) ++control;
    }
    // Tab, line feed and carriage return do not count as control bytes. More than a tenth is
    // needed: in 100 bytes, 10 still pass as text and 11 make it binary.
    if (control * 10 > n) return QStringLiteral("binary");
    return QStringLiteral("windows-1252");
}

std::optional<QString> ReadFileEncodingTool::refusal(const ToolArguments& arguments) const {
    return prefixRefusal(*this, arguments, nullptr);
}

QList<FolderApproval> ReadFileEncodingTool::approvalTargets(const ToolArguments& arguments) const {
    PlacedFile placed;
    if (prefixRefusal(*this, arguments, &placed) || !placed.path) return {};
    return readOf(placed.parent);
}

QCoro::Task<AgentToolResult> ReadFileEncodingTool::execute(ToolArguments arguments) {
    PlacedFile placed;
    // The path is the only argument, so one call both checks it and fills `placed`.
    if (auto refused = prefixRefusal(*this, arguments, &placed)) co_return AgentToolResult::failure(*refused);
    if (!placed.path) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    const QString path = *placed.path;
    const QStringList grants = grantFolders();
    // A named task: GCC 12 destroys a temporary lambda of a co_await expression twice.
    auto work = onPool(*QThreadPool::globalInstance(), [path, grants] {
        return contained::read(*parentOf(path), fileNameOf(path), kEncodingPrefix, grants, true);
    });
    const auto read = co_await work;
    if (auto failed = readFailure(read, path)) co_return AgentToolResult::failure(*failed);
    const QString encoding = detect(read.bytes);
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["encoding"] = json::toStdString(encoding);
    co_return AgentToolResult::ok(path + u' ' + encoding, std::move(data));
}

}  // namespace tovik::rovivod_ai
