#pragma once

#include <QString>
#include <optional>

namespace tovik::rovivod_ai {

// The kind of access one approval target asks for.
enum class FolderAccess { read, write, drives, confirm };

QString folderAccessName(FolderAccess access);
std::optional<FolderAccess> folderAccessFromName(const QString& name);

// One approval target of one tool call: which access, to which folder. `path` is empty for drives
// and confirm targets; consumers normalise it again before they compare it.
struct FolderApproval {
    FolderAccess access = FolderAccess::read;
    QString path;

    friend bool operator==(const FolderApproval&, const FolderApproval&) = default;
};

}  // namespace tovik::rovivod_ai
