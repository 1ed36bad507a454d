/*
 * Gives the read tools one way to place a path and one wording for entries that are not regular
 * files. Callers place the path first, then probe it and pass the kind found to notAFileRefusal.
 */
#include "rovivod_ai/src/domain/tools/file/text_reading_tools.h"

namespace tovik::rovivod_ai {

PlacedFile placeReadTarget(const DesktopFolderTool& tool, const ToolArguments& arguments,
                           bool folderMustExist) {
    PlacedFile out;
    const auto [refusal, placed] = tool.placePathArgument(arguments);
    out.refusal = refusal;
    if (!placed) return out;
    out.path = placed;
    out.parent = DesktopFolderTool::parentOf(placed);
    // Path and parent stay set beside a folder's refusal, so a caller must test refusal before it
    // uses them.
    out.refusal = tool.readFolderRefusal(out.parent, folderMustExist);
    return out;
}

std::optional<QString> notAFileRefusal(const QString& path, contained::EntryKind kind) {
    // A folder is reported as not found, but a link as not a file. Without a default label,
    // compilers can warn when a new kind is left out.
    switch (kind) {
        case contained::EntryKind::missing:
        case contained::EntryKind::directory:
            return QStringLiteral("File not found: ") + path;
        case contained::EntryKind::symlink:
        case contained::EntryKind::other:
            return QStringLiteral("Path is not a file: ") + path;
        case contained::EntryKind::error:
            return QStringLiteral("Cannot read that file.");
        case contained::EntryKind::regular:
            break;
    }
    return std::nullopt;
}

}  // namespace tovik::rovivod_ai
