#include "rovivod_ai/src/domain/tools/file/apply_patch_tool.h"

#include "platform/json/json.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/file_ops.h"

#include <atomic>
#include <limits>
#include <stdexcept>

#include <QCoroFuture>
#include <QFile>
#include <QRegularExpression>
#include <QtConcurrent>

namespace tovik::rovivod_ai {

namespace {

constexpr qint64 kApplyPatchTextLimit = 1'048'576;
std::atomic<int> gFailWrite{0};

struct Hunk {
    qint64 oldStart = 0;
    QStringList oldLines;
    QStringList newLines;
};

struct FilePatch {
    std::optional<QString> oldPath;
    std::optional<QString> newPath;
    QList<Hunk> hunks;
};

struct Parsed {
    QList<FilePatch> files;
    std::optional<QString> error;
};

struct ParseError : std::runtime_error {
    explicit ParseError(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

std::optional<QString> diffPath(const QString& raw) {
    QString t = raw.trimmed();
    if (const qsizetype tab = t.indexOf(u'\t'); tab >= 0) t = t.left(tab).trimmed();
    if (t.size() >= 2 &&
        ((t.startsWith(u'"') && t.endsWith(u'"')) || (t.startsWith(u'\'') && t.endsWith(u'\''))))
        t = t.mid(1, t.size() - 2);
    if (t == u"/dev/null") return std::nullopt;
    if (t.startsWith(QStringLiteral("a/")) || t.startsWith(QStringLiteral("b/"))) t = t.mid(2);
    t.replace(u'\\', u'/');
    if (t.isEmpty()) throw ParseError(QStringLiteral("patch contains an empty file path"));
    return t;
}

Parsed parsePatch(const QString& text) {
    // The hunk header is ASCII; QRegularExpression is enough for it.
    static const QRegularExpression header(
        QStringLiteral("^@@ -(\\d+)(?:,(\\d+))? \\+(\\d+)(?:,(\\d+))? @@"));
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    Parsed out;
    try {
        std::optional<QString> oldPath, newPath;
        bool sawOld = false, sawNew = false;
        QList<Hunk> hunks;
        const auto finish = [&] {
            if (!sawOld && !sawNew) return;
            if (!sawOld || !sawNew)
                throw ParseError(QStringLiteral("patch file header must include both --- and +++ lines"));
            if (oldPath && newPath && hunks.isEmpty())
                throw ParseError(QStringLiteral("patch for ") + *newPath + QStringLiteral(" has no hunks"));
            out.files.append({oldPath, newPath, hunks});
            oldPath.reset();
            newPath.reset();
            sawOld = sawNew = false;
            hunks.clear();
        };
        for (qsizetype i = 0; i < lines.size();) {
            const QString& line = lines[i];
            if (line.startsWith(QStringLiteral("--- "))) {
                finish();
                sawOld = true;
                oldPath = diffPath(line.mid(4));
                ++i;
            } else if (line.startsWith(QStringLiteral("+++ "))) {
                if (!sawOld) throw ParseError(QStringLiteral("+++ line without a preceding --- line"));
                sawNew = true;
                newPath = diffPath(line.mid(4));
                ++i;
            } else if (line.startsWith(QStringLiteral("@@"))) {
                if (!sawOld || !sawNew) throw ParseError(QStringLiteral("hunk before file headers"));
                const auto m = header.match(line);
                bool ok1 = m.hasMatch(), ok2 = true, ok3 = true;
                Hunk hunk;
                qint64 oldCount = 1, newCount = 1;
                if (ok1) {
                    hunk.oldStart = m.captured(1).toLongLong(&ok1);
                    if (m.hasCaptured(2)) oldCount = m.captured(2).toLongLong(&ok2);
                    if (m.hasCaptured(4)) newCount = m.captured(4).toLongLong(&ok3);
                }
                // A number beyond 64 bits is no header either.
                if (!ok1 || !ok2 || !ok3) throw ParseError(QStringLiteral("invalid hunk header: ") + line);
                ++i;
                while (i < lines.size()) {
                    const QString& body = lines[i];
                    if (body.startsWith(QStringLiteral("--- ")) || body.startsWith(QStringLiteral("+++ ")) ||
                        body.startsWith(QStringLiteral("@@")) ||
                        body.startsWith(QStringLiteral("diff --git")))
                        break;
                    ++i;
                    if (body.startsWith(QStringLiteral("\\ No newline"))) continue;
                    if (body.isEmpty()) {
                        hunk.oldLines.append(QString());
                        hunk.newLines.append(QString());
                        continue;
                    }
                    const QChar first = body[0];
                    const QString rest = body.mid(1);
                    if (first == u' ') {
                        hunk.oldLines.append(rest);
                        hunk.newLines.append(rest);
                    } else if (first == u'-') {
                        hunk.oldLines.append(rest);
                    } else if (first == u'+') {
                        hunk.newLines.append(rest);
                    } else {
                        throw ParseError(QStringLiteral("invalid hunk line: ") + body);
                    }
                }
                if (hunk.oldLines.size() != oldCount)
                    throw ParseError(QStringLiteral("hunk old line count %1 does not match %2 lines")
                                         .arg(oldCount)
                                         .arg(hunk.oldLines.size()));
                if (hunk.newLines.size() != newCount)
                    throw ParseError(QStringLiteral("hunk new line count %1 does not match %2 lines")
                                         .arg(newCount)
                                         .arg(hunk.newLines.size()));
                hunks.append(std::move(hunk));
            } else {
                ++i;
            }
        }
        finish();
    } catch (const ParseError& e) {
        out.error = e.message;
        out.files.clear();
    }
    return out;
}

std::optional<QString> displayPathOf(const FilePatch& f) {
    return f.newPath ? f.newPath : f.oldPath;
}

struct Applied {
    std::optional<QString> text;
    std::optional<QString> error;
};

Applied applyHunks(const QString& oldText, const QList<Hunk>& hunks, const QString& display) {
    const QString ending =
        oldText.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = oldText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const bool endsWithBreak = text.isEmpty() || text.endsWith(u'\n');
    QStringList lines;
    if (!text.isEmpty()) lines = (text.endsWith(u'\n') ? text.chopped(1) : text).split(u'\n');
    QStringList output;
    qsizetype cursor = 0;
    const QString quoted = u'"' + display + u'"';
    for (const Hunk& h : hunks) {
        const qint64 index = h.oldStart == 0 ? 0 : h.oldStart - 1;
        const QString at = QStringLiteral("hunk at line ") + QString::number(h.oldStart);
        if (index < cursor) return {{}, at + QStringLiteral(" overlaps a previous hunk in ") + quoted};
        if (index > lines.size()) return {{}, at + QStringLiteral(" is past the end of ") + quoted};
        for (qsizetype i = cursor; i < index; ++i) output.append(lines[i]);
        if (index + h.oldLines.size() > lines.size())
            return {{}, at + QStringLiteral(" does not match ") + quoted};
        for (qsizetype j = 0; j < h.oldLines.size(); ++j)
            if (lines[qsizetype(index) + j] != h.oldLines[j])
                return {{}, at + QStringLiteral(" does not match ") + quoted};
        output.append(h.newLines);
        cursor = qsizetype(index) + h.oldLines.size();
    }
    for (qsizetype i = cursor; i < lines.size(); ++i) output.append(lines[i]);
    if (output.isEmpty()) return {QString(), {}};
    QString result = output.join(ending);
    if (oldText.isEmpty() || endsWithBreak) result += ending;
    return {result, {}};
}

struct Plan {
    std::optional<QString> error;
    QString path;
    std::optional<QString> content;
    bool deleteFile = false;
    bool changed = false;
    std::optional<QString> removePath;
};

struct Snapshot {
    QString path;
    QByteArray bytes;
    bool existed = false;
};

QString folderOf(const QString& path) {
    return *DesktopFolderTool::parentOf(path);
}

// The refusal of one path the patch writes: placed, its folder writable, where it really leads.
std::optional<QString> writeRefusal(const DesktopFolderTool& tool, const QString& raw, QString* placedOut) {
    const auto [refused, placed] = tool.placePath(raw);
    if (!placed) return refused.value_or(QStringLiteral("Cannot use that path."));
    if (placedOut) *placedOut = *placed;
    const auto parent = DesktopFolderTool::parentOf(placed);
    if (auto r = DesktopFolderTool::refusalForWrite(parent)) return r;
    if (parent)
        if (auto r = tool.containmentRefusal(*parent)) return r;
    return std::nullopt;
}

// A section that makes a file (from /dev/null, or a rename) never replaces one that is there: the
// patch was made against a tree without it, and replacing it would lose a file nobody read.
std::optional<QString> existingTarget(const FilePatch& f, const std::optional<QString>& target,
                                      const std::optional<QString>& oldPlaced) {
    if (!f.newPath || !target || (oldPlaced && *oldPlaced == *target)) return std::nullopt;
    const auto entry = contained::probe(*target);
    if (entry.kind == contained::EntryKind::missing) return std::nullopt;
    if (entry.kind == contained::EntryKind::error) return QStringLiteral("Cannot read that file.");
    return QStringLiteral("File already exists: ") + *target;
}

std::optional<QString> existingTargetRefusal(const DesktopFolderTool& tool, const FilePatch& f) {
    if (!f.newPath) return std::nullopt;
    const auto target = tool.placePath(*f.newPath).second;
    const auto oldPlaced = f.oldPath ? tool.placePath(*f.oldPath).second : std::nullopt;
    return existingTarget(f, target, oldPlaced);
}

}  // namespace

void ApplyPatchTool::failWriteForTesting(int nth) {
    gFailWrite = nth;
}

std::optional<QString> ApplyPatchTool::refusal(const ToolArguments& arguments) const {
    const auto patch = firstString(arguments, {"patch"});
    if (!patch) return QStringLiteral("Missing required \"patch\" argument.");
    const Parsed parsed = parsePatch(*patch);
    if (parsed.error) return parsed.error;
    if (parsed.files.isEmpty()) return QStringLiteral("patch does not contain any file diffs");
    for (const FilePatch& f : parsed.files) {
        const auto display = displayPathOf(f);
        if (!display) return QStringLiteral("patch is missing a file path");
        if (auto r = writeRefusal(*this, *display, nullptr)) return r;
        if (f.oldPath && *f.oldPath != *display)
            if (auto r = writeRefusal(*this, *f.oldPath, nullptr)) return r;
        if (auto r = existingTargetRefusal(*this, f)) return r;
        if (f.oldPath) {
            const auto [refused, placed] = placePath(*f.oldPath);
            if (!placed) return QStringLiteral("Cannot use that path.");
            const auto entry = contained::probe(*placed);
            if (entry.kind == contained::EntryKind::error) return QStringLiteral("Cannot read that file.");
            if (entry.kind == contained::EntryKind::missing)
                return QStringLiteral("File not found: ") + *placed;
            if (entry.kind == contained::EntryKind::regular && entry.size > kApplyPatchTextLimit)
                return QStringLiteral("File is larger than 1 MB.");
        }
    }
    return std::nullopt;
}

QList<FolderApproval> ApplyPatchTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    const Parsed parsed = parsePatch(*firstString(arguments, {"patch"}));
    QList<FolderApproval> targets;
    for (const FilePatch& f : parsed.files) {
        const auto display = displayPathOf(f);
        targets += writeOf(parentOf(placePath(*display).second));
        if (f.oldPath && *f.oldPath != *display) targets += writeOf(parentOf(placePath(*f.oldPath).second));
    }
    return dedupe(targets);
}

QCoro::Task<AgentToolResult> ApplyPatchTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const Parsed parsed = parsePatch(*firstString(arguments, {"patch"}));
    if (parsed.error) co_return AgentToolResult::failure(QStringLiteral("Cannot apply that patch."));
    // Placing reads the grants and the lookup; it stays on this thread, the file work goes off it.
    struct Placed {
        FilePatch patch;
        QString display;
        std::optional<QString> target;
        std::optional<QString> oldPlaced;
    };
    QList<Placed> placed;
    for (const FilePatch& f : parsed.files) {
        Placed p{f, displayPathOf(f).value_or(QString()), {}, {}};
        if (f.newPath) p.target = placePath(*f.newPath).second;
        if (f.oldPath) p.oldPlaced = placePath(*f.oldPath).second;
        if (!f.newPath) p.target = p.oldPlaced;
        placed.append(std::move(p));
    }
    const QStringList grants = grantFolders();
    auto work = QtConcurrent::run([placed, grants]() -> AgentToolResult {
        QList<Plan> plans;
        for (const Placed& p : placed) {
            Plan plan;
            if (p.display.isEmpty())
                return AgentToolResult::failure(QStringLiteral("patch is missing a file path"));
            if (!p.target || (p.patch.oldPath && !p.oldPlaced))
                return AgentToolResult::failure(QStringLiteral("Cannot use that path."));
            if (auto r = existingTarget(p.patch, p.target, p.oldPlaced)) return AgentToolResult::failure(*r);
            QString oldText;
            bool existed = false;
            if (p.oldPlaced) {
                const auto read =
                    contained::read(folderOf(*p.oldPlaced), DesktopFolderTool::fileNameOf(*p.oldPlaced),
                                    kApplyPatchTextLimit, grants);
                if (read.status == contained::Status::missing)
                    return AgentToolResult::failure(QStringLiteral("File not found: ") + *p.oldPlaced);
                if (read.status == contained::Status::tooLarge)
                    return AgentToolResult::failure(QStringLiteral("File is larger than 1 MB."));
                if (read.status == contained::Status::escaped)
                    return AgentToolResult::failure(
                        read.refusal.value_or(QStringLiteral("Cannot use that path.")));
                if (read.status != contained::Status::ok)
                    return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
                const auto text = read.bytes.contains('\0') ? std::nullopt : decodeStrictUtf8(read.bytes);
                if (!text)
                    return AgentToolResult::failure(QStringLiteral("Refusing to patch a binary file."));
                oldText = *text;
                existed = true;
            }
            const Applied applied = applyHunks(oldText, p.patch.hunks, p.display);
            if (applied.error) return AgentToolResult::failure(*applied.error);
            if (applied.text->contains(QChar(0)))
                return AgentToolResult::failure(QStringLiteral("Refusing to write a binary file."));
            const bool rename = p.patch.newPath && p.oldPlaced && *p.oldPlaced != *p.target;
            plan.path = *p.target;
            plan.deleteFile = !p.patch.newPath;
            if (!plan.deleteFile) plan.content = applied.text;
            plan.changed = plan.deleteFile ? existed : (!existed || rename || *applied.text != oldText);
            if (rename) plan.removePath = p.oldPlaced;
            plans.append(std::move(plan));
        }

        QList<Snapshot> snapshots;
        const auto capture = [&](const QString& path) {
            Snapshot s{path, {}, false};
            // Every file the patch touches was checked to hold at most the text limit, or to be absent;
            // anything larger here appeared meanwhile and stops the patch rather than filling memory.
            const auto read = contained::read(folderOf(path), DesktopFolderTool::fileNameOf(path),
                                              kApplyPatchTextLimit, grants);
            if (read.status == contained::Status::ok) {
                s.bytes = read.bytes;
                s.existed = true;
            } else if (read.status != contained::Status::missing) {
                throw std::runtime_error("capture");
            }
            snapshots.append(std::move(s));
        };
        const auto removeFile = [&](const QString& path) {
            const auto removed = file_ops::removeFile(path, grants);
            if (!removed.ok() && removed.result != file_ops::Result::missing)
                throw std::runtime_error("remove");
        };
        int writes = 0;
        Json files = Json::array();
        try {
            for (const Plan& plan : plans) {
                if (!plan.changed) continue;
                capture(plan.path);
                if (plan.removePath) capture(*plan.removePath);
                if (plan.deleteFile) {
                    removeFile(plan.path);
                } else {
                    if (++writes == gFailWrite.load()) throw std::runtime_error("test failure");
                    const auto written =
                        contained::replace(folderOf(plan.path), DesktopFolderTool::fileNameOf(plan.path),
                                           plan.content.value_or(QString()).toUtf8(), grants, true);
                    if (written.status != contained::Status::ok) throw std::runtime_error("write");
                    if (plan.removePath) removeFile(*plan.removePath);
                }
                files.push_back({{"path", json::toStdString(plan.path)}, {"changed", true}});
            }
        } catch (const std::exception&) {
            for (qsizetype i = snapshots.size() - 1; i >= 0; --i) {
                const Snapshot& s = snapshots[i];
                if (s.existed) {
                    contained::replace(folderOf(s.path), DesktopFolderTool::fileNameOf(s.path), s.bytes,
                                       grants, true);
                } else {
                    file_ops::removeFile(s.path, grants);
                }
            }
            return AgentToolResult::failure(QStringLiteral("Cannot apply that patch."));
        }
        Json data = Json::object();
        data["files"] = std::move(files);
        return AgentToolResult::ok(json::toQString(json::dump(data)), data);
    });
    co_return co_await work;
}

}  // namespace tovik::rovivod_ai
