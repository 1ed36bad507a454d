#pragma once

#include "rovivod_ai/src/domain/index/index_exclusion_store.h"

#include <QMutex>
#include <memory>
#include <optional>

namespace tovik::core {
class AppStore;
}

namespace tovik::rovivod_ai {

// "agent_index_excluded_folders". The list is read once from the store and then kept here under a
// lock, since the index's walk asks `covers` from its worker thread while the UI thread may change it.
class AppIndexExclusionStore final : public IndexExclusionStore {
  public:
    explicit AppIndexExclusionStore(std::shared_ptr<core::AppStore> store);
    QStringList saved() const override;
    bool covers(const QString& path) const override;
    QCoro::Task<void> remember(QString folder) override;
    QCoro::Task<void> forget(QString folder) override;

  private:
    QStringList current() const;

    std::shared_ptr<core::AppStore> _store;
    mutable QMutex _lock;
    mutable std::optional<QStringList> _cache;
};

}  // namespace tovik::rovivod_ai
