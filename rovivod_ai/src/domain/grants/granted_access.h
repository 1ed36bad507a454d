#pragma once

#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_exclusion_store.h"

#include <memory>

namespace tovik::rovivod_ai {

// Withdraws what a person let the agent reach on this computer, as a sign-out does: the folders
// it may read or change, the drive list, the folders' kept access, and what the index recorded of
// them and left out (any of them may be null). Grants are the person's who gave them; the next
// account on this computer is asked anew. A store's write error propagates after the rest has been
// tried.
QCoro::Task<void> revokeGrantedAccess(std::shared_ptr<FolderReadGrantStore> reads,
                                      std::shared_ptr<FolderWriteGrantStore> writes,
                                      std::shared_ptr<DriveListGrantStore> drives,
                                      std::shared_ptr<MacosFolderScope> scope,
                                      std::shared_ptr<DirectoryFileIndex> index,
                                      std::shared_ptr<IndexExclusionStore> exclusions);

}  // namespace tovik::rovivod_ai
