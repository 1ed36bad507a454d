#include "rovivod_ai/src/domain/grants/granted_access.h"

#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_exclusion_store.h"

#include <exception>

namespace tovik::rovivod_ai {

namespace {

// Runs one step; its failure is kept (the first one) and the next steps still run.
QCoro::Task<void> tried(QCoro::Task<void> step, std::exception_ptr& failure) {
    try {
        co_await step;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

}  // namespace

QCoro::Task<void> revokeGrantedAccess(GrantedAccess access) {
    std::exception_ptr failure;
    QStringList folders;
    for (FolderGrantStore* store : {static_cast<FolderGrantStore*>(access.reads.get()),
                                    static_cast<FolderGrantStore*>(access.writes.get())}) {
        if (!store) continue;
        for (const QString& folder : store->saved()) {
            if (!folders.contains(folder)) folders.append(folder);
            auto forgetting = tried(store->forget(folder), failure);
            co_await forgetting;
        }
    }
    if (access.drives) {
        auto forgetting = tried(access.drives->forget(), failure);
        co_await forgetting;
    }
    if (access.scope)
        for (const QString& folder : folders) {
            auto releasing = tried(access.scope->forget(folder), failure);
            co_await releasing;
        }
    if (access.exclusions)
        for (const QString& folder : access.exclusions->saved()) {
            auto forgetting = tried(access.exclusions->forget(folder), failure);
            co_await forgetting;
        }
    if (access.index) {
        auto forgetting = tried(access.index->forgetAll(), failure);
        co_await forgetting;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tovik::rovivod_ai
