#pragma once

#include "core/storage/object_database.h"
#include "core/storage/string_store.h"

namespace tovik::core {

// The scopes of the object database: preferences, the response cache and the values an
// earlier version kept outside the keychain.
inline const QString kScopePrefs = QStringLiteral("prefs");
inline const QString kScopeApiCache = QStringLiteral("api_cache");
inline const QString kScopeSecureFallback = QStringLiteral("secure_fallback");

// A string store over one scope of the object database; several stores share one database.
// Database failures reach the caller as StorageException.
class ObjectBoxStringStore final : public StringStore {
  public:
    ObjectBoxStringStore(std::shared_ptr<ObjectDatabase> database, QString scope);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<QStringList> keys() override;
    QCoro::Task<void> clear() override;

    const QString& scope() const { return _scope; }

  private:
    std::shared_ptr<ObjectDatabase> _db;
    QString _scope;
};

}  // namespace tovik::core
