/*
 * Builds the file tools and hands them to the registry, each wired with the services it works
 * through. One grant provider is made first and passed to each tool, so they all draw their
 * granted folders from the same two stores. Services are shared rather than made per tool: the
 * listing, name search and single-file search get the same index, for example. A tool with a
 * second name is registered again as a separate instance of the same class.
 */
#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"

#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

namespace tovik::rovivod_ai {

// Folds both stores into one function that lists the granted folders. It asks the stores again on
// each call instead of keeping a list, so its answer follows what they return at that moment.
GrantFolderProvider grantFolderProvider(std::shared_ptr<FolderReadGrantStore> reads,
                                        std::shared_ptr<FolderWriteGrantStore> writes) {
    // The lambda owns a share of both stores, so they live as long as any tool holding a copy of
    // the provider. A null store adds nothing; with both null the list is empty.
    return [reads = std::move(reads), writes = std::move(writes)] {
        QStringList all;
        // Read folders come first and nothing is merged: reads of /a with writes of /a and /b give
        // /a, /a, /b. The result doesn't tell which store a folder came from.
        if (reads) all.append(reads->saved());
        if (writes) all.append(writes->saved());
        return all;
    };
}

void registerFileTools(AgentToolRegistry& registry, const FileToolServices& s) {
    // The pointers are copied, which leaves the services intact for the registrations below that
    // pass them on again.
    const GrantFolderProvider grants = grantFolderProvider(s.reads, s.writes);
    registry.registerTool(std::make_shared<FilterFilesTool>(grants));
    // The indexed tools also take the two stores themselves, since the combined provider can't
    // tell read grants from write grants.
    registry.registerTool(std::make_shared<SearchFilesTool>(grants, s.reads, s.writes, s.index));
    registry.registerTool(std::make_shared<ListDirectoryTool>(grants, s.reads, s.writes, s.index));
    registry.registerTool(std::make_shared<DirectoryTreeTool>(grants));
    // Both instances return "directory_tree" from toolId(), so the alias is all that sets this one
    // apart.
    registry.registerTool(std::make_shared<DirectoryTreeTool>(grants, QStringLiteral("folder_tree")));
    registry.registerTool(std::make_shared<FileInfoTool>(grants));
    registry.registerTool(std::make_shared<GetFileMetadataTool>(grants));
    registry.registerTool(std::make_shared<GetRecentFilesTool>(grants));
    registry.registerTool(std::make_shared<GetFileHashTool>(grants));
    registry.registerTool(std::make_shared<FindDuplicateFilesTool>(grants));
    registry.registerTool(std::make_shared<ReadFileTool>(grants, s.pdf, s.sheets));
    registry.registerTool(std::make_shared<ReadImageTool>(grants));
    registry.registerTool(std::make_shared<ReadFileRangeTool>(grants));
    registry.registerTool(std::make_shared<ReadFileRangeTool>(grants, QStringLiteral("read_file_lines")));
    registry.registerTool(std::make_shared<ReadFilePreviewTool>(grants));
    registry.registerTool(std::make_shared<PreviewFileTool>(grants, s.thumbnailer));
    registry.registerTool(std::make_shared<ReadFileEncodingTool>(grants));
    registry.registerTool(std::make_shared<OpenFileTool>(grants, s.launcher));
    registry.registerTool(std::make_shared<RevealFileInExplorerTool>(grants, s.launcher));
    registry.registerTool(std::make_shared<RegexSearchFilesTool>(grants));
    registry.registerTool(std::make_shared<RegexSearchFilesTool>(grants, QStringLiteral("grep_files")));
    registry.registerTool(std::make_shared<SearchFileContentTool>(grants, s.index));
    registry.registerTool(std::make_shared<SearchDocumentsTool>(grants));
    registry.registerTool(std::make_shared<DiffFilesTool>(grants));
    registry.registerTool(std::make_shared<CompareFileContentTool>(grants));
    registry.registerTool(std::make_shared<ValidateFileTool>(grants));
    registry.registerTool(std::make_shared<ExtractFileMetadataTool>(grants, s.pdf));
    registry.registerTool(std::make_shared<WriteFileTool>(grants));
    registry.registerTool(std::make_shared<AppendToFileTool>(grants));
    registry.registerTool(std::make_shared<ReplaceFileContentTool>(grants));
    registry.registerTool(std::make_shared<ApplyPatchTool>(grants));
    registry.registerTool(std::make_shared<MoveFileTool>(grants));
    registry.registerTool(std::make_shared<MoveFileTool>(grants, QStringLiteral("rename_file")));
    registry.registerTool(std::make_shared<TrashFileTool>(grants));
    registry.registerTool(std::make_shared<DeleteFileTool>(grants));
    registry.registerTool(std::make_shared<RestoreFileTool>(grants));
    registry.registerTool(std::make_shared<CopyFileTool>(grants));
    registry.registerTool(std::make_shared<CopyFileTool>(grants, QStringLiteral("copy_directory")));
    registry.registerTool(std::make_shared<ConvertFileTool>(grants, s.sheets, s.sheetWriter));
    registry.registerTool(std::make_shared<MergeFilesTool>(grants));
    registry.registerTool(std::make_shared<SplitFileTool>(grants));
    registry.registerTool(std::make_shared<BulkCopyFilesTool>(grants));
    registry.registerTool(std::make_shared<BulkMoveFilesTool>(grants));
    registry.registerTool(std::make_shared<BulkRenameFilesTool>(grants));
    registry.registerTool(std::make_shared<CreateDirectoryTool>(grants));
    registry.registerTool(std::make_shared<CreateDirectoryTool>(grants, QStringLiteral("make_directory")));
    // For "zip_files" the first character is not the terminator, so the text is wrapped as the
    // alias; an entry that starts with the terminator gives nullopt. The explicit optional type is
    // needed because a QString and nullopt have no common type in a conditional.
    for (const char* alias : {"", "zip_files", "compress_archive"})
        registry.registerTool(std::make_shared<CreateArchiveTool>(
            grants, *alias ? std::optional<QString>(QString::fromLatin1(alias)) : std::nullopt));
    // Same scheme as above: "unzip" and "untar" each get their own instance of one extracting
    // class, so a change to that class reaches every name.
    for (const char* alias : {"", "unzip", "untar"})
        registry.registerTool(std::make_shared<ExtractArchiveTool>(
            grants, *alias ? std::optional<QString>(QString::fromLatin1(alias)) : std::nullopt));
}

}  // namespace tovik::rovivod_ai
