#pragma once

#include "rovivod_ai/src/domain/index/directory_file_index.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace tovik::rovivod_ai {

class IndexExclusionStore;

// The index kept whole in memory and saved whole to one JSON file ("file_index.json"). Jobs run one
// at a time on a worker thread of their own, so a walk never blocks the UI; the maps are touched only
// there. `onRecorded` is called back on the thread that created the index.
class JsonDirectoryFileIndex final : public DirectoryFileIndex {
  public:
    // `grants` answers the granted folders (on the thread that created the index): walks and reads
    // below a granted folder stay inside where it really leads.
    JsonDirectoryFileIndex(std::shared_ptr<IndexExclusionStore> exclusions, QString indexFile,
                           std::function<QStringList()> grants = {});
    ~JsonDirectoryFileIndex() override;

    // The application-support folder + "/rovivod_ai/file_index.json".
    static QString defaultIndexFile();
    // The parent folder by the text alone: "/a" for "/a/b", "C:/" for "C:/a", a child of "/" is its own.
    static QString parentOf(const QString& path);

    QCoro::Task<void> indexGrantedFolder(QString folder, bool force = false,
                                         OnRecorded onRecorded = {}) override;
    void pause() override;
    void resume() override;
    void cancel() override;

    QCoro::Task<std::optional<QStringList>> levelNames(QString folder) override;
    QCoro::Task<std::optional<IndexedTree>> recursiveTree(QString folder) override;
    QCoro::Task<std::optional<QString>> storedText(QString path) override;
    QCoro::Task<void> rememberLevel(QString folder, QList<FileIndexEntry> entries, bool complete) override;
    QCoro::Task<void> rememberRecursive(QString folder, QList<FileIndexEntry> entries,
                                        bool complete) override;
    QCoro::Task<void> omitFolder(QString folder) override;
    QCoro::Task<void> forgetAll() override;
    QCoro::Task<GrantedFolderSummary> grantedFolderSummary(QString folder) override;

    struct Private;

  private:
    template <typename T, typename F>
    QCoro::Task<T> job(F work);

    std::unique_ptr<Private> _d;
};

}  // namespace tovik::rovivod_ai
