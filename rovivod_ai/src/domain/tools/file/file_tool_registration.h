#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"
#include "rovivod_ai/src/domain/tools/file/spreadsheet_writer.h"
#include "rovivod_ai/src/domain/tools/file/thumbnailer.h"

#include <memory>

namespace tovik::rovivod_ai {

class AgentToolRegistry;
class DirectoryFileIndex;
class FolderReadGrantStore;
class FolderWriteGrantStore;

// What the file tools are built over.
struct FileToolServices {
    std::shared_ptr<FolderReadGrantStore> reads;
    std::shared_ptr<FolderWriteGrantStore> writes;
    std::shared_ptr<const PdfTextReader> pdf;
    std::shared_ptr<const SpreadsheetReader> sheets;
    std::shared_ptr<DesktopLauncher> launcher;
    std::shared_ptr<DirectoryFileIndex> index;
    std::shared_ptr<const SpreadsheetWriter> sheetWriter;
    std::shared_ptr<const Thumbnailer> thumbnailer;
};

// At every call, the saved read grants followed by the saved write grants.
GrantFolderProvider grantFolderProvider(std::shared_ptr<FolderReadGrantStore> reads,
                                        std::shared_ptr<FolderWriteGrantStore> writes);

// Registers the file tools in their fixed order, each alias as a second instance.
void registerFileTools(AgentToolRegistry& registry, const FileToolServices& services);

}  // namespace tovik::rovivod_ai
