#pragma once

#include <QCoroTask>

#include <memory>

namespace tovik::rovivod_ai {

class DirectoryFileIndex;
class DriveListGrantStore;
class FolderReadGrantStore;
class FolderWriteGrantStore;
class IndexExclusionStore;
class MacosFolderScope;

// What a person let the agent reach on this computer: the folders it may read or change, the drive
// list, the folders' kept access, and what the index recorded of them and left out. Any of them
// may be missing.
struct GrantedAccess {
    std::shared_ptr<FolderReadGrantStore> reads;
    std::shared_ptr<FolderWriteGrantStore> writes;
    std::shared_ptr<DriveListGrantStore> drives;
    std::shared_ptr<MacosFolderScope> scope;
    std::shared_ptr<DirectoryFileIndex> index;
    std::shared_ptr<IndexExclusionStore> exclusions;
};

// Withdraws all of it, as a sign-out does: grants are the person's who gave them, and the next
// account on this computer starts asking anew. A store's write error propagates after the rest
// has been tried.
QCoro::Task<void> revokeGrantedAccess(GrantedAccess access);

}  // namespace tovik::rovivod_ai
