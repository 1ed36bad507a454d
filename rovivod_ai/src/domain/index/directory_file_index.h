#pragma once

#include "rovivod_ai/src/domain/index/file_index_entry.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace tovik::rovivod_ai {

// The local index of granted folders, as the agent engine, the tools and the index settings use it.
// The engine indexes newly granted folders one at a time and drives the walk from the user's
// indexing controls. Every operation but pause, resume and cancel runs as one job, one at a time in
// the order asked, and throws std::runtime_error when its job failed. The queries answer, by
// default, as an index that holds nothing, so a stand-in need only give the indexing calls.
class DirectoryFileIndex {
  public:
    using OnRecorded = std::function<void(int filesRecorded)>;
    virtual ~DirectoryFileIndex() = default;

    // Walks and records the folder (skipped when current unless `force`), calling `onRecorded` with
    // the number of files recorded so far; completes when the job ends and throws when it failed.
    virtual QCoro::Task<void> indexGrantedFolder(QString folder, bool force = false,
                                                 OnRecorded onRecorded = {}) = 0;
    // Hold and continue a running walk; end it early. They act at once, outside the job chain.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void cancel() = 0;

    // The recorded names of the folder's direct children (sorted, folders ending in "/"); none when
    // the index holds no complete listing of that level.
    virtual QCoro::Task<std::optional<QStringList>> levelNames(QString folder);
    // The direct sub-folders and every file below the folder; none without a complete record.
    virtual QCoro::Task<std::optional<IndexedTree>> recursiveTree(QString folder);
    // The captured text while the file is unchanged since it was read.
    virtual QCoro::Task<std::optional<QString>> storedText(QString path);
    // Record listings a tool made on the disk itself; an incomplete one clears what the index knew.
    virtual QCoro::Task<void> rememberLevel(QString folder, QList<FileIndexEntry> entries, bool complete);
    virtual QCoro::Task<void> rememberRecursive(QString folder, QList<FileIndexEntry> entries, bool complete);
    // Forgets what lies in a folder that was just excluded.
    virtual QCoro::Task<void> omitFolder(QString folder);
    // Forgets every record, the captured texts included (its grants were withdrawn).
    virtual QCoro::Task<void> forgetAll();
    virtual QCoro::Task<GrantedFolderSummary> grantedFolderSummary(QString folder);
};

}  // namespace tovik::rovivod_ai
