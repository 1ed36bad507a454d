/*
 * Keeps each secret in the keychain and uses the fallback store only to read from and delete from.
 * A read asks the keychain first, then the fallback, and carries a value found there over to the
 * keychain. Keychain failures arrive as results and fallback failures as exceptions; both are
 * logged with the key rather than passed on as exceptions.
 */
#include "core/storage/secure_string_store.h"

#include <QDebug>

namespace tovik::core {
namespace {

void logFailure(const char* what, const QString& key, const QString& error) {
    qDebug().noquote() << QStringLiteral("%1 \"%2\": %3").arg(QString::fromLatin1(what), key, error);
}

}  // namespace

SecureStringStore::SecureStringStore(std::shared_ptr<IKeychain> keychain,
                                     std::shared_ptr<StringStore> fallback)
    : _keychain(std::move(keychain)), _fallback(std::move(fallback)) {}

QCoro::Task<std::optional<QString>> SecureStringStore::read(QString key) {
    const KeychainResult r = co_await _keychain->read(key);
    if (r.ok && r.found) co_return r.value;
    // A keychain that answers but has no such item is not an error: nothing is logged and the
    // fallback is tried.
    if (!r.ok) logFailure("SecureStringStore read error for key", key, r.error);
    std::optional<QString> value;
    try {
        value = co_await _fallback->read(key);
    } catch (const std::exception& e) {
        logFailure("SecureStringStore fallback read error for key", key, QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    // A secret an earlier version left in the clear moves to the keychain once that answers, and
    // only then leaves the database.
    if (value && r.ok) {
        // If this write fails, the fallback copy stays and the value is still returned, so the
        // next read can try the move again.
        const KeychainResult moved = co_await _keychain->write(key, *value);
        if (!moved.ok) {
            logFailure("SecureStringStore move to the keychain failed for key", key, moved.error);
        } else {
            try {
                co_await _fallback->remove(key);
            } catch (const std::exception& e) {
                logFailure("SecureStringStore fallback remove error for key", key,
                           QString::fromUtf8(e.what()));
            }
        }
    }
    co_return value;
}

QCoro::Task<void> SecureStringStore::write(QString key, QString value) {
    // The result is dropped; a caller that must know whether the keychain took the value has to
    // use `tryWrite`.
    co_await tryWrite(std::move(key), std::move(value));
}

QCoro::Task<bool> SecureStringStore::tryWrite(QString key, QString value) {
    const KeychainResult r = co_await _keychain->write(key, value);
    if (!r.ok) logFailure("SecureStringStore write error for key", key, r.error);
    co_return r.ok;
}

QCoro::Task<void> SecureStringStore::remove(QString key) {
    const KeychainResult r = co_await _keychain->remove(key);
    if (!r.ok) logFailure("SecureStringStore remove error for key", key, r.error);
    // Runs even after a failed keychain removal. A copy left here would be found by the next read
    // and moved back into the keychain.
    try {
        co_await _fallback->remove(key);
    } catch (const std::exception& e) {
        logFailure("SecureStringStore fallback remove error for key", key, QString::fromUtf8(e.what()));
    }
}

QCoro::Task<QStringList> SecureStringStore::keys() {
    co_return QStringList();
}

QCoro::Task<void> SecureStringStore::clear() {
    co_return;
}

}  // namespace tovik::core
