/*
 * Answers as an index that holds nothing: queries yield no value or an empty summary, and the
 * record and forget calls complete without effect.
 */
#include "rovivod_ai/src/domain/index/directory_file_index.h"

namespace tovik::rovivod_ai {

// No value means that the level is not recorded; an empty list would claim a complete listing of
// an empty folder.
QCoro::Task<std::optional<QStringList>> DirectoryFileIndex::levelNames(QString) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<IndexedTree>> DirectoryFileIndex::recursiveTree(QString) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> DirectoryFileIndex::storedText(QString) {
    co_return std::nullopt;
}

QCoro::Task<void> DirectoryFileIndex::rememberLevel(QString, QList<FileIndexEntry>, bool) {
    co_return;
}

QCoro::Task<void> DirectoryFileIndex::rememberRecursive(QString, QList<FileIndexEntry>, bool) {
    co_return;
}

QCoro::Task<void> DirectoryFileIndex::omitFolder(QString) {
    co_return;
}

QCoro::Task<void> DirectoryFileIndex::forgetAll() {
    co_return;
}

QCoro::Task<GrantedFolderSummary> DirectoryFileIndex::grantedFolderSummary(QString) {
    co_return GrantedFolderSummary{};
}

}  // namespace tovik::rovivod_ai
