#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The line differ of diff_files: Myers' algorithm over the lines between a common prefix and
// suffix, hunks with three lines of context.
namespace line_diff {

// No lines for the empty text; CR LF and lone CR count as LF; a final line break adds no line.
QStringList lines(const QString& text);

// The unified diff ("--- a/" + oldPath ...), trailing white space removed; empty for equal lines.
// None when the two differ in so many lines that the differ's memory bound is reached.
std::optional<QString> unified(const QString& oldPath, const QString& newPath, const QStringList& oldLines,
                               const QStringList& newLines);

}  // namespace line_diff

}  // namespace tovik::rovivod_ai
