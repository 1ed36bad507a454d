/*
 * Reads unified diff text into per-file hunks and applies such hunks to a file's text in memory.
 * Parsing yields either the complete list of files or an error with no files. Applying walks the
 * old lines once from top to bottom, copying what lies between hunks and replacing what each hunk
 * matches exactly. Neither step reads or writes a file; the caller supplies the old text and
 * receives the new one.
 */
#include "rovivod_ai/src/domain/tools/file/unified_patch.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tovik::rovivod_ai::unified_patch {

namespace {

// Thrown by the helpers and caught in parse, so it does not leave this unit. The QString copy lets
// the message reach the result without a conversion back from std::string.
struct ParseError : std::runtime_error {
    explicit ParseError(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// Quotes come off before the a/ or b/ prefix, since a leading quote would hide it. For example,
// "b/src\main.cpp" in quotes becomes src/main.cpp. No value stands for /dev/null, the side on
// which the file does not exist, while a name that ends up empty is an error.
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

}  // namespace

Parsed parse(const QString& text) {
    // The hunk header is ASCII; QRegularExpression is enough for it.
    static const QRegularExpression header(
        QStringLiteral("^@@ -(\\d+)(?:,(\\d+))? \\+(\\d+)(?:,(\\d+))? @@"));
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    // Text ending in a line break splits into one extra empty string, which the hunk loop would
    // count as a blank context line and so upset the line counts.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    Parsed out;
    try {
        std::optional<QString> oldPath, newPath;
        bool sawOld = false, sawNew = false;
        QList<Hunk> hunks;
        // Closes the file being collected and resets the state for the next. It does nothing
        // before the first header, so leading text is harmless.
        const auto finish = [&] {
            if (!sawOld && !sawNew) return;
            if (!sawOld || !sawNew)
                throw ParseError(QStringLiteral("patch file header must include both --- and +++ lines"));
            // A file without hunks is accepted only when one side is /dev/null, as when an empty
            // file is created or deleted.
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
                // A count left out of the header means 1: "@@ -3 +3,2 @@" announces one old line
                // and two new ones.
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
                    // These lines end the hunk without advancing the index, so the outer loop
                    // handles them.
                    if (body.startsWith(QStringLiteral("--- ")) || body.startsWith(QStringLiteral("+++ ")) ||
                        body.startsWith(QStringLiteral("@@")) ||
                        body.startsWith(QStringLiteral("diff --git")))
                        break;
                    ++i;
                    if (body.startsWith(QStringLiteral("\\ No newline"))) continue;
                    // A wholly empty line is taken as a blank context line whose leading space was
                    // lost, so it counts on both sides.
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
                // Context lines count on both sides, so "@@ -2,3 +2,4 @@" with two context lines,
                // one removed and two added gives 3 and 4 and passes.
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
                // Other lines outside a hunk, such as "diff --git" or "index", are skipped.
                ++i;
            }
        }
        // No further header follows the last file, so it is closed here.
        finish();
    } catch (const ParseError& e) {
        out.error = e.message;
        // Files parsed before the error are dropped too, so a caller cannot apply half a patch.
        out.files.clear();
    }
    return out;
}

// The new path wins, and the old one serves for a deletion.
std::optional<QString> displayPathOf(const FilePatch& f) {
    return f.newPath ? f.newPath : f.oldPath;
}

Applied apply(const QString& oldText, const QList<Hunk>& hunks, const QString& display) {
    // A single CRLF in the old text makes every line of the result end in CRLF; comparison is done
    // on LF text.
    const QString ending =
        oldText.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = oldText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const bool endsWithBreak = text.isEmpty() || text.endsWith(u'\n');
    QStringList lines;
    // The final break is cut first so that "a\nb\n" gives two lines, not a third empty one.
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
        // Must precede the comparison below, which would otherwise index past the last line.
        if (index + h.oldLines.size() > lines.size())
            return {{}, at + QStringLiteral(" does not match ") + quoted};
        for (qsizetype j = 0; j < h.oldLines.size(); ++j)
            if (lines[qsizetype(index) + j] != h.oldLines[j])
                return {{}, at + QStringLiteral(" does not match ") + quoted};
        output.append(h.newLines);
        cursor = qsizetype(index) + h.oldLines.size();
    }
    for (qsizetype i = cursor; i < lines.size(); ++i) output.append(lines[i]);
    // Removing every line gives empty text, not a lone line break.
    if (output.isEmpty()) return {QString(), {}};
    QString result = output.join(ending);
    // The final break follows the old text; text that was empty before gets one.
    if (oldText.isEmpty() || endsWithBreak) result += ending;
    return {result, {}};
}

}  // namespace tovik::rovivod_ai::unified_patch
