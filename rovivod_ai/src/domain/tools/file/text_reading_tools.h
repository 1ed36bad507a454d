#pragma once

#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"

namespace tovik::rovivod_ai {

// A placed file and its parent folder, read once from a call's arguments; the refusal when the call
// cannot proceed.
struct PlacedFile {
    std::optional<QString> refusal;
    std::optional<QString> path;
    std::optional<QString> parent;
};

// The shared reading of a read tool's path: the path argument, its placement, the parent folder's
// refusal (and where it really leads), in that order.
PlacedFile placeReadTarget(const DesktopFolderTool& tool, const ToolArguments& arguments,
                           bool folderMustExist);

// The refusal of a read target at `path` that is not a regular file: none for a regular file.
std::optional<QString> notAFileRefusal(const QString& path, contained::EntryKind kind);

}  // namespace tovik::rovivod_ai
