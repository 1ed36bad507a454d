#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::core {

// The key/text store under the typed store and the response cache. All operations are
// asynchronous for their callers even where the backing store answers at once.
class StringStore {
  public:
    virtual ~StringStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
    virtual QCoro::Task<QStringList> keys() = 0;
    virtual QCoro::Task<void> clear() = 0;

    // Writes and tells whether the value reached the store. Stores that report failures by
    // throwing answer true; the secure store, which never throws, answers false when the
    // keychain refused the value.
    virtual QCoro::Task<bool> tryWrite(QString key, QString value) {
        co_await write(std::move(key), std::move(value));
        co_return true;
    }
};

}  // namespace tovik::core
