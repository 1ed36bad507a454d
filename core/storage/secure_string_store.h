#pragma once

#include "core/security/keychain.h"
#include "core/storage/object_box_string_store.h"

namespace tovik::core {

// Secrets in the keychain, one item per key. Values that an earlier version kept in the
// object database scope "secure_fallback" stay readable, move to the keychain when a read finds
// it working, and are cleaned up by `remove`; the fallback is never written, so no secret lands
// in the database in clear. Never throws:
// keychain failures are logged (key names only, never values).
class SecureStringStore final : public StringStore {
  public:
    SecureStringStore(std::shared_ptr<IKeychain> keychain, std::shared_ptr<StringStore> fallback);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<bool> tryWrite(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    // Nothing lists or clears the keychain items; these answer nothing and do nothing.
    QCoro::Task<QStringList> keys() override;
    QCoro::Task<void> clear() override;

  private:
    std::shared_ptr<IKeychain> _keychain;
    std::shared_ptr<StringStore> _fallback;
};

}  // namespace tovik::core
