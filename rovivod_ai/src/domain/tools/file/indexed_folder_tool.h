#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

#include <memory>

namespace tovik::rovivod_ai {

class DirectoryFileIndex;
class FolderReadGrantStore;
class FolderWriteGrantStore;
struct ResolvedFolders;

// A folder tool that finds its folder by name ("query") as well as by path, the folder the person
// works in first, and answers from the folder index before it reads the disk.
class IndexedFolderTool : public DesktopFolderTool {
  public:
    IndexedFolderTool(GrantFolderProvider grants, std::shared_ptr<FolderReadGrantStore> reads,
                      std::shared_ptr<FolderWriteGrantStore> writes,
                      std::shared_ptr<DirectoryFileIndex> index);

  protected:
    // The call's folders: its path or "query" looked up over the grants, the active folder first.
    ResolvedFolders resolved(const ToolArguments& arguments) const;

    std::shared_ptr<FolderReadGrantStore> _reads;
    std::shared_ptr<FolderWriteGrantStore> _writes;
    std::shared_ptr<DirectoryFileIndex> _index;  // none: the disk only
};

}  // namespace tovik::rovivod_ai
