/*
 * Withdraws saved access one step at a time, awaiting each before the next starts: read and write
 * grants, drive list, folder scope, exclusions, then the index. The folder paths gathered from the
 * two grant stores drive the scope releases, so that loop must follow theirs. All steps share one
 * exception slot, which is rethrown at the end.
 */
#include "rovivod_ai/src/domain/grants/granted_access.h"

#include <exception>

namespace tovik::rovivod_ai {

namespace {

// Runs one step; its failure is kept (the first one) and the next steps still run.
QCoro::Task<void> tried(QCoro::Task<void> step, std::exception_ptr& failure) {
    try {
        co_await step;
    } catch (...) {
        // If the drive list and the index both throw, the caller sees the drive list's error.
        if (!failure) failure = std::current_exception();
    }
}

}  // namespace

QCoro::Task<void> revokeGrantedAccess(std::shared_ptr<FolderReadGrantStore> reads,
                                      std::shared_ptr<FolderWriteGrantStore> writes,
                                      std::shared_ptr<DriveListGrantStore> drives,
                                      std::shared_ptr<MacosFolderScope> scope,
                                      std::shared_ptr<DirectoryFileIndex> index,
                                      std::shared_ptr<IndexExclusionStore> exclusions) {
    std::exception_ptr failure;
    QStringList folders;
    for (FolderGrantStore* store :
         {static_cast<FolderGrantStore*>(reads.get()), static_cast<FolderGrantStore*>(writes.get())}) {
        if (!store) continue;
        for (const QString& folder : store->saved()) {
            // Noted before the forget, so a failed forget still leads to a scope release. Reads
            // /a, /b and writes /b give /a, /b: two releases, not three.
            if (!folders.contains(folder)) folders.append(folder);
            auto forgetting = tried(store->forget(folder), failure);
            co_await forgetting;
        }
    }
    if (drives) {
        auto forgetting = tried(drives->forget(), failure);
        co_await forgetting;
    }
    if (scope)
        for (const QString& folder : folders) {
            auto releasing = tried(scope->forget(folder), failure);
            co_await releasing;
        }
    if (exclusions)
        for (const QString& folder : exclusions->saved()) {
            auto forgetting = tried(exclusions->forget(folder), failure);
            co_await forgetting;
        }
    if (index) {
        auto forgetting = tried(index->forgetAll(), failure);
        co_await forgetting;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tovik::rovivod_ai
