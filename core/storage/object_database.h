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
// process killed between two writes leaves every committed write in place.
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

  private:
    explicit ObjectDatabase(QString connectionName, QString filePath);
    QString _connection;
    QString _filePath;
};

}  // namespace tovik::core
