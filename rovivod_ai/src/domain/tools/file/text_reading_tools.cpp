#include "rovivod_ai/src/domain/tools/file/text_reading_tools.h"

namespace tovik::rovivod_ai {

PlacedFile placeReadTarget(const DesktopFolderTool& tool, const ToolArguments& arguments,
                           bool folderMustExist) {
    PlacedFile out;
    const auto path = DesktopFolderTool::pathArgument(arguments);
    if (!path) {
        out.refusal = QStringLiteral("Missing required \"path\" argument.");
        return out;
    }
    const auto [refusal, placed] = tool.placePath(path);
    if (refusal) {
        out.refusal = refusal;
        return out;
    }
    if (!placed) return out;
    out.path = placed;
    out.parent = DesktopFolderTool::parentOf(placed);
    if (auto folder = DesktopFolderTool::refusalForFolder(out.parent, folderMustExist)) {
        out.refusal = folder;
        return out;
    }
    if (out.parent)
        if (auto escape = tool.containmentRefusal(*out.parent)) out.refusal = escape;
    return out;
}

std::optional<QString> notAFileRefusal(const QString& path, contained::EntryKind kind) {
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
