// The state behind the agent settings: the folders the agent may always read or change (with their
// revert), and the granted folders as the local file index holds them, with the exclusions.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"
#include "rovivod_ai/src/domain/index/file_index_entry.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace tovik::rovivod_ai {

class FolderReadGrantStore;
class FolderWriteGrantStore;
class MacosFolderScope;
class IndexExclusionStore;
class DirectoryFileIndex;

// --- texts -----------------------------------------------------------------------------------------

// The last non-empty segment, backslashes read as slashes; the path unchanged when none is left.
QString settingsFolderName(const QString& path);
// "999 B", "1.0 KB", "1024.0 KB", "1.0 MB".
QString indexByteSize(qint64 bytes);
// " · updated MM/DD HH:MM" in local time; empty without a time.
QString indexFinishedLabel(std::optional<qint64> finishedAtMs);

// --- permissions -----------------------------------------------------------------------------------

inline constexpr const char* kReadWriteAccess = "Read & Write";
inline constexpr const char* kReadOnlyAccess = "Read Only";

struct PermittedPathItem {
    QString id;  // access + "|" + path
    QString name;
    QString path;  // as stored
    QString access;
    bool operator==(const PermittedPathItem&) const = default;
};

struct PermissionsState {
    QList<PermittedPathItem> paths;
    int permittedCount() const { return int(paths.size()); }
    bool operator==(const PermissionsState&) const = default;
};

class PermissionsCubit final : public Cubit<PermissionsState> {
  public:
    // Loads at once.
    PermissionsCubit(std::shared_ptr<MacosFolderScope> scope, std::shared_ptr<FolderReadGrantStore> reads,
                     std::shared_ptr<FolderWriteGrantStore> writes);
    void reload();
    // Forgets the item's grant; releases the folder's scope when no grant allows it any more.
    QCoro::Task<void> revertPath(QString id);
    QCoro::Task<void> revertAll();

  private:
    std::shared_ptr<MacosFolderScope> _scope;
    std::shared_ptr<FolderReadGrantStore> _reads;
    std::shared_ptr<FolderWriteGrantStore> _writes;
    LifetimeGuard _lifetime;
};

// --- the index -------------------------------------------------------------------------------------

struct IndexedFolderStatus {
    QString path;
    bool indexed = false;
    qint64 fileCount = 0;
    qint64 totalBytes = 0;
    std::optional<qint64> finishedAt;
    QList<IndexReadFailure> failures;
    bool operator==(const IndexedFolderStatus&) const = default;
};

struct IndexSettingsLoading {
    bool operator==(const IndexSettingsLoading&) const = default;
};
struct IndexSettingsReady {
    QList<IndexedFolderStatus> folders;
    QStringList exclusions;
    std::optional<QString> reindexingFolder;
    bool operator==(const IndexSettingsReady&) const = default;
};
struct IndexSettingsFailure {
    QString message;
    bool operator==(const IndexSettingsFailure&) const = default;
};
using IndexSettingsState = std::variant<IndexSettingsLoading, IndexSettingsReady, IndexSettingsFailure>;

class IndexSettingsCubit final : public Cubit<IndexSettingsState> {
  public:
    // Starts loading at once.
    IndexSettingsCubit(std::shared_ptr<IndexExclusionStore> exclusions,
                       std::shared_ptr<DirectoryFileIndex> index, std::shared_ptr<FolderReadGrantStore> reads,
                       std::shared_ptr<FolderWriteGrantStore> writes);
    QCoro::Task<void> load(bool showLoading = true);
    // Each only in the ready state while no folder re-indexes.
    QCoro::Task<void> reindexFolder(QString folder);
    // Failures of the stores and the index reach the caller; the state stays.
    QCoro::Task<void> addExclusion(QString folder);
    QCoro::Task<void> removeExclusion(QString folder);

    bool isIdleReady() const;

  private:
    std::shared_ptr<IndexExclusionStore> _exclusions;
    std::shared_ptr<DirectoryFileIndex> _index;
    std::shared_ptr<FolderReadGrantStore> _reads;
    std::shared_ptr<FolderWriteGrantStore> _writes;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai
