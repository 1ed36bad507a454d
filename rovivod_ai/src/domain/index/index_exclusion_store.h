#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tovik::rovivod_ai {

// The folders the user excluded from indexing, normalised; none covers another. `saved` and `covers`
// may be called from the index's worker thread.
class IndexExclusionStore {
  public:
    virtual ~IndexExclusionStore() = default;
    virtual QStringList saved() const = 0;
    virtual bool covers(const QString& path) const = 0;
    // Adds the folder unless an exclusion covers it, dropping the exclusions inside it.
    virtual QCoro::Task<void> remember(QString folder) = 0;
    // Drops the exclusion equal to the folder; exclusions inside it stay.
    virtual QCoro::Task<void> forget(QString folder) = 0;
};

}  // namespace tovik::rovivod_ai
