/*
 * Turns a tool call's path or "query" into candidate folders, for tools that also hold a folder
 * index, and puts the active folder forward alongside the granted ones.
 */
#include "rovivod_ai/src/domain/tools/file/indexed_folder_tool.h"

#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/folder_lookup.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"

namespace tovik::rovivod_ai {

IndexedFolderTool::IndexedFolderTool(GrantFolderProvider grants, std::shared_ptr<FolderReadGrantStore> reads,
                                     std::shared_ptr<FolderWriteGrantStore> writes,
                                     std::shared_ptr<DirectoryFileIndex> index)
    : DesktopFolderTool(std::move(grants)),
      _reads(std::move(reads)),
      _writes(std::move(writes)),
      _index(std::move(index)) {}

ResolvedFolders IndexedFolderTool::resolved(const ToolArguments& arguments) const {
    std::optional<QString> active;
    // Finding the active folder takes both stores; with either one missing, active stays empty and
    // the lookup is given the granted folders without it.
    if (_reads && _writes) active = FolderLookup::activeFolder(*_reads, *_writes);
    return FolderLookup::resolveCall(active, grantFolders(), pathArgument(arguments),
                                     firstString(arguments, {"query"}));
}

}  // namespace tovik::rovivod_ai
