#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace tovik::rovivod_ai {

// The local index of granted folders, as the agent engine, the tools and the index settings use it.
// The engine indexes newly granted folders one at a time and drives the walk from the user's
// indexing controls.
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
};

}  // namespace tovik::rovivod_ai
