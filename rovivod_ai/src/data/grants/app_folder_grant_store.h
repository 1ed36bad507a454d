/*
 * Backs the folder and drive-list grant interfaces with AppStore. The read and write classes each
 * hold one AppFolderGrantStore bound to a key of their own and pass calls on to it, so both lists
 * follow the same rules; the write class steps in where a folder is allowed or remembered. The
 * drive-list class keeps a single flag and has no list.
 */
#pragma once

#include "core/storage/app_store.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"

#include <memory>

namespace tovik::rovivod_ai {

// The folder-list behaviour over one string-list key of AppStore. It keeps no copy: every call reads
// the key's current value, so all instances over one key agree at once.
class AppFolderGrantStore {
  public:
    using Key = core::PrefsKey<core::StringListCodec>;
    // Keeps the address of `key`, so the key has to outlive this object; a temporary would leave
    // the pointer dangling.
    AppFolderGrantStore(std::shared_ptr<core::AppStore> store, const Key& key)
        : _store(std::move(store)), _key(&key) {}

    QStringList saved() const;
    bool allows(const QString& path) const;
    QCoro::Task<void> remember(QString path);
    QCoro::Task<void> forget(QString path);

  private:
    std::shared_ptr<core::AppStore> _store;
    // Not owned, and not null, as it is taken from a reference.
    const Key* _key;
};

// "agent_granted_folder_reads".
class AppFolderReadGrantStore final : public FolderReadGrantStore {
  public:
    explicit AppFolderReadGrantStore(std::shared_ptr<core::AppStore> store);
    QStringList saved() const override { return _list.saved(); }
    bool allows(const QString& path) const override { return _list.allows(path); }
    QCoro::Task<void> remember(QString path) override { return _list.remember(std::move(path)); }
    QCoro::Task<void> forget(QString path) override { return _list.forget(std::move(path)); }

  private:
    AppFolderGrantStore _list;
};

// "agent_granted_folder_writes"; drive roots are neither saved nor allowed.
class AppFolderWriteGrantStore final : public FolderWriteGrantStore {
  public:
    explicit AppFolderWriteGrantStore(std::shared_ptr<core::AppStore> store);
    QStringList saved() const override { return _list.saved(); }
    // Tests the asked path before the list, so a drive root is refused even when the list holds
    // it.
    bool allows(const QString& path) const override;
    QCoro::Task<void> remember(QString path) override;
    // Passed on without the drive-root test, so a drive root that did get into the list can still
    // be taken out.
    QCoro::Task<void> forget(QString path) override { return _list.forget(std::move(path)); }

  private:
    AppFolderGrantStore _list;
};

// "agent_granted_drive_list".
class AppDriveListGrantStore final : public DriveListGrantStore {
  public:
    explicit AppDriveListGrantStore(std::shared_ptr<core::AppStore> store) : _store(std::move(store)) {}
    bool allows() const override;
    QCoro::Task<void> remember() override;
    QCoro::Task<void> forget() override;

  private:
    std::shared_ptr<core::AppStore> _store;
};

}  // namespace tovik::rovivod_ai
