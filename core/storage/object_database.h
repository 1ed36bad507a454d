#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tovik::core {

// A database failure (opening, a query, a write); the message names what failed.
class StorageException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The embedded object database of the one entity `StoredString` (id, scope, key, value).
// It is an SQLite file with one table, unique on (scope, key), in WAL mode so that a
// process killed between two writes leaves every committed write in place. A write, removal or
// clear returns once its commit is on the disk (a power cut keeps it: a revoked folder grant
// stays revoked), except in the scopes marked relaxed, whose last commits a power cut may drop.
class ObjectDatabase {
  public:
    // Opens (creating when missing) the database in `folder`. Throws StorageException.
    static std::shared_ptr<ObjectDatabase> open(const QString& folder);
    ~ObjectDatabase();
    ObjectDatabase(const ObjectDatabase&) = delete;
    ObjectDatabase& operator=(const ObjectDatabase&) = delete;

    QString filePath() const;

    // The operations of the one box of `StoredString`, each within one scope.
    std::optional<QString> read(const QString& scope, const QString& key);
    void write(const QString& scope, const QString& key, const QString& value);
    void remove(const QString& scope, const QString& key);
    QStringList keys(const QString& scope);  // in order of first storage
    void clear(const QString& scope);

    // Writes of `scope` (a cache, rebuilt when lost) skip the wait for the disk.
    void relaxDurability(const QString& scope);

  private:
    explicit ObjectDatabase(QString connectionName, QString filePath);
    // Sets SQLite's sync level for the next commit from the scope it writes.
    void syncFor(const QString& scope);

    QString _connection;
    QString _filePath;
    QStringList _relaxed;
    bool _full = true;
};

}  // namespace tovik::core
