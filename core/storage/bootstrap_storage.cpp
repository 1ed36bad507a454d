/*
 * Wires the storage layer together: one open database backs the preferences, the response cache
 * and the fallback handed to the secure store beside the keychain, each under its own scope. The
 * stores are built first, AppStore then loads its values, and registration comes last, so code
 * that finds AppStore in the locator can peek at once.
 */
#include "core/storage/bootstrap_storage.h"

#include "core/network/cache/api_cache_manager.h"
#include "core/storage/app_store.h"
#include "core/storage/object_box_string_store.h"
#include "core/storage/secure_string_store.h"
#include "platform/locator/service_locator.h"

#include <QDir>
#include <QStandardPaths>

namespace tovik::core {

QString defaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QCoro::Task<void> bootstrapStorage(StorageOptions options) {
    auto& locator = tovik::locator();
    if (locator.isRegistered<AppStore>()) co_return;
    const QString base = options.dataFolder.isEmpty() ? defaultDataFolder() : options.dataFolder;
    auto db = ObjectDatabase::open(QDir(base).filePath(QStringLiteral("objectbox")));
    // Answers come again from the server; preferences, grants and the secrets' fallback do not.
    db->relaxDurability(kScopeApiCache);
    auto cache =
        std::make_shared<ApiCacheManager>(std::make_shared<ObjectBoxStringStore>(db, kScopeApiCache));
    auto keychain = options.keychain
                        ? options.keychain
                        : std::shared_ptr<IKeychain>(makeSystemKeychain(QStringLiteral("Tovik")));
    auto secure = std::make_shared<SecureStringStore>(
        keychain, std::make_shared<ObjectBoxStringStore>(db, kScopeSecureFallback));
    auto prefs = std::make_shared<ObjectBoxStringStore>(db, kScopePrefs);
    auto store = std::make_shared<AppStore>(prefs, secure);
    // A throw from here leaves nothing registered, so a later call gets past the guard above and
    // starts again.
    co_await store->init();

    locator.registerSingleton<ObjectDatabase>(db);
    locator.registerSingleton<AppStore>(store);
    // A cache registered earlier keeps its place.
    if (!locator.isRegistered<IApiCacheManager>()) locator.registerSingleton<IApiCacheManager>(cache);
}

}  // namespace tovik::core
