/*
 * Keeps strings in one SQLite table through Qt's SQL module, addressed by scope and key. Opening
 * tightens the file modes, then sets up a connection under a name of its own; the object keeps
 * that name and looks the connection up when it needs it. Changes first adjust the connection's
 * sync level to their scope, and failed statements surface as StorageException. Qt ties a
 * connection to its thread, so use the object on the thread that opened it.
 */
#include "core/storage/object_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tovik::core {
namespace {

// Qt registers connections by name for the whole process, and adding a name in use replaces the
// older connection. The counter keeps them apart: the first is tovik-objectdb-0, the next
// tovik-objectdb-1.
QString nextConnectionName() {
    static QAtomicInteger<quint64> serial = 0;
    return QStringLiteral("tovik-objectdb-%1").arg(serial.fetchAndAddRelaxed(1));
}

[[noreturn]] void fail(const QString& what, const QSqlError& error) {
    throw StorageException((what + QStringLiteral(": ") + error.text()).toStdString());
}

// The false stops Qt from opening a closed connection by itself, so that case ends in a failed
// prepare.
QSqlQuery prepared(const QString& connection, const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.prepare(sql)) fail(QStringLiteral("object database prepare"), query.lastError());
    return query;
}

void run(QSqlQuery& query, const char* what) {
    if (!query.exec()) fail(QString::fromLatin1(what), query.lastError());
}

// The user's data is the user's alone, whatever the process's umask: the folder 0700 (also one
// made earlier), the database file 0600 before SQLite opens it (its WAL and shared-memory files
// take the database file's mode), and files left by an earlier run tightened to it.
void keepPrivate(const QString& folder, const QString& file) {
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QByteArray path = QFile::encodeName(file);
    // The mode given here counts only when the file is created, hence the fchmod for an existing
    // one. A new file stays empty, which SQLite accepts as a new database.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    // Side files are often absent; chmod then just fails, and the result is ignored.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) ::chmod((path + suffix).constData(), 0600);
}

}  // namespace

std::shared_ptr<ObjectDatabase> ObjectDatabase::open(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        throw StorageException(("cannot create the database folder " + folder).toStdString());
    }
    const QString file = QDir(folder).filePath(QStringLiteral("data.sqlite"));
    keepPrivate(folder, file);
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            const QSqlError error = db.lastError();
            // removeDatabase expects no handle of the connection to be left, so this one is
            // emptied first, after its error has been copied.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            fail(QStringLiteral("object database open"), error);
        }
        QSqlQuery q(db);
        // WAL keeps committed writes across a kill; FULL sync makes each commit wait for the
        // disk, so that a power loss keeps it too (relaxed scopes switch to NORMAL, which only a
        // power loss may cost the last commits).
        const char* setup[] = {
            "PRAGMA journal_mode=WAL",
            "PRAGMA synchronous=FULL",
            "CREATE TABLE IF NOT EXISTS stored_string ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " scope TEXT NOT NULL,"
            " key TEXT NOT NULL,"
            " value TEXT,"
            " UNIQUE(scope, key))",
        };
        // The sync level belongs to the connection, not to the file, so it is set at every open.
        // FULL agrees with _full, which starts as true.
        for (const char* sql : setup) {
            if (!q.exec(QString::fromLatin1(sql))) {
                const QSqlError error = q.lastError();
                // The query uses the connection too, so it is released before the close and the
                // removal.
                q = QSqlQuery();
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(name);
                fail(QStringLiteral("object database set-up"), error);
            }
        }
    }
    // The constructor is private, out of reach of make_shared.
    return std::shared_ptr<ObjectDatabase>(new ObjectDatabase(name, file));
}

ObjectDatabase::ObjectDatabase(QString connectionName, QString filePath)
    : _connection(std::move(connectionName)), _filePath(std::move(filePath)) {}

ObjectDatabase::~ObjectDatabase() {
    {
        // The inner block ends this handle before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(_connection, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(_connection);
}

QString ObjectDatabase::filePath() const {
    return _filePath;
}

std::optional<QString> ObjectDatabase::read(const QString& scope, const QString& key) {
    QSqlQuery q =
        prepared(_connection, QStringLiteral("SELECT value FROM stored_string WHERE scope = ? AND key = ? "
                                             "ORDER BY id LIMIT 1"));
    q.addBindValue(scope);
    q.addBindValue(key);
    run(q, "object database read");
    // None means that there is no row, which lets a caller tell an absent key from one stored with
    // an empty text.
    if (!q.next()) return std::nullopt;
    // A row with a missing text gives the empty text.
    const QVariant v = q.value(0);
    return v.isNull() ? QString() : v.toString();
}

// Only notes the scope; the level itself changes in syncFor, at the next write, removal or clear.
void ObjectDatabase::relaxDurability(const QString& scope) {
    if (!_relaxed.contains(scope)) _relaxed.append(scope);
}

void ObjectDatabase::syncFor(const QString& scope) {
    const bool full = !_relaxed.contains(scope);
    if (full == _full) return;
    QSqlQuery q(QSqlDatabase::database(_connection, false));
    if (!q.exec(full ? QStringLiteral("PRAGMA synchronous=FULL")
                     : QStringLiteral("PRAGMA synchronous=NORMAL")))
        fail(QStringLiteral("object database sync level"), q.lastError());
    _full = full;
}

// Writing a, b and then a again leaves keys() at a, b, since the update keeps the id it sorts by.
void ObjectDatabase::write(const QString& scope, const QString& key, const QString& value) {
    syncFor(scope);
    // One statement keeps at most one row per (scope, key) and the row's id (its storage order).
    QSqlQuery q =
        prepared(_connection, QStringLiteral("INSERT INTO stored_string (scope, key, value) "
                                             "VALUES (?, ?, ?) "
                                             "ON CONFLICT(scope, key) DO UPDATE SET value = excluded.value"));
    q.addBindValue(scope);
    q.addBindValue(key);
    q.addBindValue(value);
    run(q, "object database write");
}

// An absent key deletes no row and is no error. A key written again after its removal gets a new
// id and comes last in keys().
void ObjectDatabase::remove(const QString& scope, const QString& key) {
    syncFor(scope);
    QSqlQuery q =
        prepared(_connection, QStringLiteral("DELETE FROM stored_string WHERE scope = ? AND key = ?"));
    q.addBindValue(scope);
    q.addBindValue(key);
    run(q, "object database remove");
}

QStringList ObjectDatabase::keys(const QString& scope) {
    QSqlQuery q =
        prepared(_connection, QStringLiteral("SELECT key FROM stored_string WHERE scope = ? ORDER BY id"));
    q.addBindValue(scope);
    run(q, "object database keys");
    QStringList out;
    while (q.next()) out.append(q.value(0).toString());
    return out;
}

// All scopes share the table, so the WHERE clause is what spares the others' rows.
void ObjectDatabase::clear(const QString& scope) {
    syncFor(scope);
    QSqlQuery q = prepared(_connection, QStringLiteral("DELETE FROM stored_string WHERE scope = ?"));
    q.addBindValue(scope);
    run(q, "object database clear");
}

}  // namespace tovik::core
