#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace tovik::core {

// The outcome of one keychain operation. `found` is false when the item does not exist
// (which is not an error); `error` holds the platform's message when the operation failed.
struct KeychainResult {
    bool ok = true;
    bool found = false;
    QString value;
    QString error;
};

// The platform keychain: one item per key, under one service name and account setting.
class IKeychain {
  public:
    virtual ~IKeychain() = default;
    virtual QCoro::Task<KeychainResult> read(QString key) = 0;
    virtual QCoro::Task<KeychainResult> write(QString key, QString value) = 0;
    virtual QCoro::Task<KeychainResult> remove(QString key) = 0;
};

// The desktop's Secret Service through qtkeychain. `service` names our items. An operation that
// has no answer within `timeout` fails with an error saying so.
std::unique_ptr<IKeychain> makeSystemKeychain(const QString& service,
                                              std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A keychain held in memory, for tests; `failing` makes every operation fail like a
// keychain that is not available.
class InMemoryKeychain final : public IKeychain {
  public:
    QCoro::Task<KeychainResult> read(QString key) override;
    QCoro::Task<KeychainResult> write(QString key, QString value) override;
    QCoro::Task<KeychainResult> remove(QString key) override;

    bool failing = false;
    QHash<QString, QString> items;
};

}  // namespace tovik::core
