/*
 * Adapts the synchronous ObjectDatabase to the awaitable StringStore interface: each operation
 * passes the store's scope along and finishes its SQL before its task completes, with no await in
 * between, so a slow statement blocks the thread running it.
 */
#include "core/storage/object_box_string_store.h"

namespace tovik::core {

ObjectBoxStringStore::ObjectBoxStringStore(std::shared_ptr<ObjectDatabase> database, QString scope)
    : _db(std::move(database)), _scope(std::move(scope)) {}

QCoro::Task<std::optional<QString>> ObjectBoxStringStore::read(QString key) {
    co_return _db->read(_scope, key);
}

QCoro::Task<void> ObjectBoxStringStore::write(QString key, QString value) {
    _db->write(_scope, key, value);
    co_return;
}

QCoro::Task<void> ObjectBoxStringStore::remove(QString key) {
    _db->remove(_scope, key);
    co_return;
}

QCoro::Task<QStringList> ObjectBoxStringStore::keys() {
    co_return _db->keys(_scope);
}

QCoro::Task<void> ObjectBoxStringStore::clear() {
    _db->clear(_scope);
    co_return;
}

}  // namespace tovik::core
