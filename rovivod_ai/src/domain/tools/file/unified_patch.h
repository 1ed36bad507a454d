#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// Unified diffs as apply_patch reads them: the file sections with their hunks, and the exact
// application of a section's hunks to a text (no fuzz: each hunk matches at the line its header names).
namespace unified_patch {

struct Hunk {
    qint64 oldStart = 0;
    QStringList oldLines;  // context and removed lines, in order
    QStringList newLines;  // context and added lines, in order
};

// One file section; a path is none where the header names /dev/null.
struct FilePatch {
    std::optional<QString> oldPath;
    std::optional<QString> newPath;
    QList<Hunk> hunks;
};

struct Parsed {
    QList<FilePatch> files;
    std::optional<QString> error;  // the parser's message; no files then
};

Parsed parse(const QString& text);

// The new path, else the old one.
std::optional<QString> displayPathOf(const FilePatch& file);

struct Applied {
    std::optional<QString> text;
    std::optional<QString> error;
};

// The hunks applied to `oldText`; `display` names the file in the messages. CR LF endings and a
// missing final line break of the old text are kept.
Applied apply(const QString& oldText, const QList<Hunk>& hunks, const QString& display);

}  // namespace unified_patch

}  // namespace tovik::rovivod_ai
