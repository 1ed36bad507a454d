#pragma once

#include "rovivod_ai/src/domain/grants/resolved_folders.h"

namespace tovik::rovivod_ai {

class FolderReadGrantStore;
class FolderWriteGrantStore;

// Turns a loosely named folder (a profile folder with a file below it, a bare folder name, a drive
// letter without its colon, a full path) into the folders it may mean here, or a refusal text. It
// searches the children and grandchildren of the mounted volumes and the home folder, and the children
// of the granted folders, by exact name; it never walks a tree and never reads file contents, and it
// never follows a symbolic link while listing. Static and synchronous.
class FolderLookup {
  public:
    FolderLookup() = delete;

    // The lookup every folder tool uses; `grantFolders` are the saved grants, read grants first.
    static ResolvedFolders place(const std::optional<QString>& path, const QStringList& grantFolders);
    // A folder to list or search; a missing path means the active folder.
    static ResolvedFolders resolve(const std::optional<QString>& activeFolder,
                                   const std::optional<QString>& path,
                                   const std::optional<QString>& folderName = std::nullopt,
                                   const QStringList& grantFolders = {});
    // `resolve` for a call whose path or query may carry a glob pattern.
    static ResolvedFolders resolveCall(const std::optional<QString>& activeFolder,
                                       const QStringList& grantFolders, const std::optional<QString>& path,
                                       const std::optional<QString>& query);
    static QString joinTail(const QString& base, const std::optional<QString>& tail);
    // A path as the model writes it: trimmed, without one pair of enclosing quotes; none when
    // nothing is left.
    static std::optional<QString> stripQuotes(const std::optional<QString>& text);
    // The last saved read grant, else the last saved write grant.
    static std::optional<QString> activeFolder(const FolderReadGrantStore& reads,
                                               const FolderWriteGrantStore& writes);

    // The mounted data volumes, sorted; directories only, links skipped.
    static QStringList dataDriveRoots();
};

}  // namespace tovik::rovivod_ai
