#pragma once

#include "core/security/keychain.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace tovik::core {

struct StorageOptions {
    QString dataFolder;                   // default: the application-support folder
    std::shared_ptr<IKeychain> keychain;  // default: the desktop's Secret Service
};

// Opens the object database ("objectbox" under the data folder), builds the string stores,
// the response cache and AppStore, loads every known value and registers them: the database,
// AppStore, and the cache as IApiCacheManager (unless one is registered). Does nothing when
// AppStore is registered already. Throws StorageException when the database cannot be opened.
QCoro::Task<void> bootstrapStorage(StorageOptions options = {});

// The application-support folder: where the data lives unless the options name another.
QString defaultDataFolder();

}  // namespace tovik::core
