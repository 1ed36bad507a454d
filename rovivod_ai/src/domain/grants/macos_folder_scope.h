#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace tovik::rovivod_ai {

// One answer of the host about a folder it holds: its path and its bookmark (base64), if any.
struct ScopedFolderPick {
    QString path;
    std::optional<QString> bookmark;

    friend bool operator==(const ScopedFolderPick&, const ScopedFolderPick&) = default;
};

// The host's side of scoped folder access, as the application calls it. Each call answers none when
// the host knows nothing or does not answer.
class MacosFolderScopeBridge {
  public:
    virtual ~MacosFolderScopeBridge() = default;
    virtual QCoro::Task<std::optional<ScopedFolderPick>> restore(QString bookmark) = 0;
    virtual QCoro::Task<std::optional<ScopedFolderPick>> held(QString path) = 0;
    virtual QCoro::Task<void> release(QString path) = 0;
};

// Keeps granted folders reachable across launches through the host's bookmarks. On Linux the host's
// bookmark is a stored path with its device and inode.
class MacosFolderScope {
  public:
    virtual ~MacosFolderScope() = default;
    // The run loop restores the scope before it runs an approved call.
    virtual bool isTight() const = 0;
    // Once per launch: asks the host to restore every stored bookmark.
    virtual QCoro::Task<void> restore() = 0;
    // Keeps the bookmark the host holds for the folder that covers `path`.
    virtual QCoro::Task<void> persist(QString path) = 0;
    // Releases the folder and every stored folder below it.
    virtual QCoro::Task<void> forget(QString path) = 0;
};

// The scope of a platform without bookmarks: nothing to restore, keep or release.
class NoopMacosFolderScope final : public MacosFolderScope {
  public:
    bool isTight() const override { return false; }
    QCoro::Task<void> restore() override { co_return; }
    QCoro::Task<void> persist(QString) override { co_return; }
    QCoro::Task<void> forget(QString) override { co_return; }
};

}  // namespace tovik::rovivod_ai
